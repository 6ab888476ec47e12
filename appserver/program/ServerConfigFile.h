#pragma once

#include "appserver/program/ServerOptions.h"

#include <filesystem>

namespace pqv::appserver {

// The server's configuration file (--config): one option a line, "name = value", with the names of the
// command line's long options without their dashes and a switch's value true or false; blank lines and
// lines that begin with "#" say nothing. Each option at most once. Spaces around the name and the value
// do not count; the value is the rest of the line as it is.
class ServerConfigFile {
public:
    // Sets the file's options into `options`. Throws std::invalid_argument naming the file, the line and
    // what is wrong with it ("/etc/x.conf, linha 3: opção desconhecida \"lisen\"."), or why the file
    // cannot be read.
    static void apply(const std::filesystem::path& file, ServerOptions& options);
};

} // namespace pqv::appserver
