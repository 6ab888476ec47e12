#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pqv::ui {

// A list of observers that an object calls when something about it changes. The Qt skin and tests
// connect to it; connect() returns an id for disconnect(). An observer may connect or disconnect
// observers (itself included) while being called: a disconnected observer is not called again.
template <typename... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    int connect(Slot slot) {
        auto entry = std::make_shared<Entry>();
        entry->id = ++m_lastId;
        entry->slot = std::move(slot);
        m_entries.push_back(entry);
        return entry->id;
    }

    void disconnect(int id) {
        auto it =
            std::find_if(m_entries.begin(), m_entries.end(), [id](const auto& e) { return e->id == id; });
        if (it == m_entries.end())
            return;
        (*it)->connected = false;
        m_entries.erase(it);
    }

    void disconnectAll() {
        for (auto& entry : m_entries)
            entry->connected = false;
        m_entries.clear();
    }

    bool empty() const { return m_entries.empty(); }

    // Calls every connected observer in the order of connection.
    void notify(Args... args) const {
        if (m_entries.empty())
            return;
        auto entries = m_entries;
        for (auto& entry : entries) {
            if (entry->connected)
                entry->slot(args...);
        }
    }

private:
    struct Entry {
        int id = 0;
        Slot slot;
        bool connected = true;
    };
    std::vector<std::shared_ptr<Entry>> m_entries;
    int m_lastId = 0;
};

} // namespace pqv::ui
