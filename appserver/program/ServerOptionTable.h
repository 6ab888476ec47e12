#pragma once

#include "appserver/program/ServerOptions.h"

#include <functional>
#include <string>
#include <vector>

namespace pqv::appserver {

// One option of pqv31400-server: on the command line "--NAME VALUE" (or "--NAME" alone for a switch), and
// in a configuration file "NAME = VALUE" (a switch's value: true or false). This table is the one place
// an option is defined: the command line, the configuration file and the help all read it.
struct ServerOption {
    std::string name;
    // What the value is, as the help shows it ("HOST:PORTA", "N"); empty for a switch.
    std::string value;
    // What it does, as the help shows it; lines after the first on lines of their own ("\n").
    std::string help;
    // Sets the option from its value ("true" or "false" for a switch). `shown` is how the option was
    // written ("--threads" on the command line, "threads" in a file), for the messages of a bad value,
    // which are std::invalid_argument in Portuguese.
    std::function<void(ServerOptions& options, const std::string& value, const std::string& shown)> apply;
    // False for the options that make no sense in a configuration file (--config itself, --help).
    bool setting { true };

    bool isSwitch() const { return value.empty(); }
};

// Every option, in the order the help lists them.
const std::vector<ServerOption>& serverOptionTable();
// The option of that name (without dashes), or null.
const ServerOption* findServerOption(const std::string& name);

} // namespace pqv::appserver
