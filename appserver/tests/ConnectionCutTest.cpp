/*
 * Cuts client connections at chosen points of a save and checks that the store never shows part of
 * it. RawSocket sends and reads frames by hand, since the cut has to fall at an exact byte or
 * right after the last one. The fixture opens a session over it, then sends a delta that answers
 * three indicators in one call, so a partial save would show as one or two answers. Final counts
 * are taken after the server has stopped.
 */
#include "appserver/remote/SurveyPackets.h"
#include "appserver/tests/support/RemoteFixture.h"
#include "appserver/tests/support/ServiceTest.h"

#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "toolkit/data/PacketBuilder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace pqv::appserver::testing {
namespace {

// A connection made by hand, to cut it wherever a test likes.
class RawSocket {
public:
    explicit RawSocket(std::uint16_t port) {
        m_handle = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect to the test server");
    }
    // The source is left with -1, so its destructor does not close the connection that the new
    // object now owns.
    RawSocket(RawSocket&& other) noexcept
        : m_handle(std::exchange(other.m_handle, -1)) {}
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;
    ~RawSocket() { cut(); }

    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            // MSG_NOSIGNAL makes a send to a closed connection return an error, thrown below,
            // instead of killing the test process with SIGPIPE. A send may also take only part of
            // the bytes, hence the loop.
            const ssize_t n = ::send(m_handle, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0)
                throw std::runtime_error("send failed");
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // Reads one whole frame.
    rpc::Message receive() {
        // The header has a fixed size and tells how long the body is, so exactly one frame is
        // taken from the stream.
        rpc::Frame::Header header {};
        read(reinterpret_cast<char*>(header.data()), header.size());
        std::string body(rpc::Frame::bodySize(header, {}), '\0');
        read(body.data(), body.size());
        return rpc::Message::fromVariant(rpc::Frame::decodeBody(body, {}));
    }
    void cut() {
        if (m_handle >= 0)
            ::close(m_handle);
        // Makes a second cut harmless: the destructor calls it again, and by then the same number
        // could belong to another socket.
        m_handle = -1;
    }

private:
    void read(char* data, std::size_t size) {
        while (size > 0) {
            // Returns whatever has arrived, perhaps less than asked; 0 means that the other end
            // closed the connection.
            const ssize_t n = ::recv(m_handle, data, size, 0);
            if (n <= 0)
                throw std::runtime_error("connection closed while reading");
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    int m_handle { -1 };
};

class ConnectionCutTest : public RemoteFixture {
protected:
    // A delta that answers all three indicators of quote 2024000001: one survey, three rows.
    static std::string answeringEverything() {
        data::PacketBuilder builder(SurveyPackets::surveySheetFields());
        const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> rows {
            { "I1", { "OT", "Ótimo" } }, { "I2", { "SI", "Sim" } }, { "I3", { "5", "Cinco" } }
        };
        for (const auto& [indicator, answer] : rows) {
            // The row as it was before any answer, by column position: indicator at 2, answer code
            // and text at 4 and 5, quote key at 6 and 7, operator at 11.
            const std::vector<data::Value> original { "", "",     indicator.c_str(), "",    " ",
                                                      "", "0001", "2024000001",      "C01", 0.0,
                                                      "", "" };
            builder.appendRow(original, data::UpdateStatus::Unmodified);
            // Each change is two rows, the original and then one where only the changed columns
            // have a value; three indicators give six rows.
            std::vector<data::Value> modified(original.size(), data::Value::unassigned());
            modified[4] = answer.first;
            modified[5] = answer.second;
            modified[11] = "ANA";
            builder.appendRow(modified, data::UpdateStatus::Modified);
        }
        const std::string packet = builder.finish().encode();
        return rpc::Frame::encode(
            rpc::Message::call(1, "SetPesqSatisf", { rpc::EncodedPacket { packet } }).toVariant(), {});
    }

    RawSocket session() {
        RawSocket socket(port());
        socket.send(rpc::Frame::encode(
            rpc::Message::sessionStart(RdmPesqSatisf::objectName, "ANA", secretOf("ANA")).toVariant(), {}));
        // The session's answer is read before the socket is handed out, so a later cut can only
        // hit the call and not the session start.
        const rpc::Message answer = socket.receive();
        EXPECT_EQ(answer.kind(), rpc::Message::Kind::SessionAnswer);
        EXPECT_FALSE(answer.error().has_value());
        return socket;
    }

    std::size_t answered() { return store().recordedAnswers({ "0001", "2024000001" }).size(); }
};

TEST_P(ConnectionCutTest, CallCutInsideItsFrameAppliesNothing) {
    const std::string frame = answeringEverything();
    // From two bytes in to one byte short of the whole: even a frame lacking only its last byte
    // must not be run.
    for (const std::size_t cutAt :
         { std::size_t { 2 }, std::size_t { 4 }, frame.size() / 2, frame.size() - 1 }) {
        RawSocket socket = session();
        socket.send(std::string_view(frame).substr(0, cutAt));
        socket.cut();
    }
    stopServer(); // waits for whatever the connections were doing
    EXPECT_EQ(answered(), 0u);
    EXPECT_EQ(store().quote({ "0001", "2024000001" })->surveyStatus, SurveyStatus::NotStarted);
}

TEST_P(ConnectionCutTest, CallCutWhileItRunsIsAppliedWholeOrNotAtAll) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        {
            RawSocket socket = session();
            // The whole frame is sent this time, so the server may run the call although nobody is
            // left to read its answer.
            socket.send(answeringEverything());
            socket.cut(); // before the answer comes
        }
        // Whenever it is looked at, the survey has all three answers or none.
        for (int look = 0; look < 20; ++look) {
            // One or two answers would mean that a save was visible before all its rows were in.
            const std::size_t count = answered();
            EXPECT_TRUE(count == 0 || count == 3) << count;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A call may still be running after the last look, so the final state is read only once the
    // server has stopped.
    stopServer();
    // The first complete call applied everything; the later ones were refused as stale.
    EXPECT_EQ(answered(), 3u);
    EXPECT_EQ(store().quote({ "0001", "2024000001" })->surveyStatus, SurveyStatus::Pending);
}

PQV_INSTANTIATE_FOR_EVERY_STORE(ConnectionCutTest);

} // namespace
} // namespace pqv::appserver::testing
