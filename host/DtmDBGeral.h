#pragma once

#include "framework/SqliteDatabase.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace pqv::host {

// The host's local database module: the connection adcGeral to the SQLite file that holds the
// branches (FILIAL), clients (CLIENTE), event types (TIPOEVENTO) and service types (TIPOSERVEVEN)
// that the screens look up. While it lives, it is the connection that the framework's queries use.
class DtmDBGeral {
public:
    // Opens the file read-only. Raises when it does not exist or is not a local database.
    explicit DtmDBGeral(const std::filesystem::path& file);
    ~DtmDBGeral();
    DtmDBGeral(const DtmDBGeral&) = delete;
    DtmDBGeral& operator=(const DtmDBGeral&) = delete;

    framework::SqliteDatabase& adcGeral() { return *m_adcGeral; }

    // Creates the file with its four tables and the demo reference data of the given seed, the same
    // branches, clients and types that the application server's demo store gets from that seed.
    // Replaces an existing file.
    static void createDemo(const std::filesystem::path& file, std::uint64_t seed);

private:
    std::unique_ptr<framework::SqliteDatabase> m_adcGeral;
};

} // namespace pqv::host
