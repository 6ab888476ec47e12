#pragma once

#include "appserver/store/StoreError.h"

namespace pqv::appserver {

// The database aborted a transaction because of a concurrent one (deadlock, serialization); the whole
// transaction may be run again.
class TransactionConflict : public StoreError {
public:
    using StoreError::StoreError;
};

} // namespace pqv::appserver
