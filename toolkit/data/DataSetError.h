#pragma once

#include <stdexcept>
#include <string>

namespace pqv::data {

// An error of a data set, a field or a data packet. The message is Portuguese and names the data set
// and the field involved, e.g. "Campo 'NMORCA' não encontrado em cdsOrca.".
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace pqv::data
