#pragma once

// The one transaction runner of the store's query files, and what they share to read the stored rows.
// Included only by SqlStore's own source files.

#include "appserver/store/SqlStore.h"
#include "appserver/store/StoreError.h"
#include "appserver/store/TransactionConflict.h"

#include <chrono>
#include <mutex>
#include <string_view>
#include <type_traits>

namespace pqv::appserver {

template <typename Work>
auto SqlStore::inTransaction(SqlConnection::TransactionMode mode, Work&& work, int attempts,
                             CallDeadline deadline) {
    std::unique_lock<std::mutex> writer;
    if (m_dialect == SqlDialect::Sqlite && mode == SqlConnection::TransactionMode::Write)
        writer = std::unique_lock(m_sqliteWriter);
    for (int attempt = 1;; ++attempt) {
        auto connection = m_pool.acquire();
        try {
            if (deadline == NoDeadline) {
                connection->begin(mode);
            } else {
                // Every lock wait and statement ends by the deadline (rounded up, so never before it).
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0)
                    throw DeadlinePassed();
                connection->beginBounded(left);
            }
            if constexpr (std::is_void_v<decltype(work(*connection))>) {
                work(*connection);
                connection->commit();
                return;
            } else {
                auto result = work(*connection);
                connection->commit();
                return result;
            }
        } catch (const TransactionConflict&) {
            connection->rollback();
            if (attempt >= attempts)
                throw;
        } catch (...) {
            connection->rollback();
            throw;
        }
    }
}

// The survey status of a stored code; a code no status has is a fault of the database.
inline SurveyStatus storedStatus(std::string_view code) {
    const auto status = surveyStatusFromCode(code);
    if (!status)
        throw StoreError("Situação de pesquisa desconhecida no banco: \"" + std::string(code) + "\"");
    return *status;
}

} // namespace pqv::appserver
