#include "ServerConnection.h"

#include "Frame.h"
#include "ProtocolError.h"
#include "TextExcerpt.h"

#include "rpc/detail/AnswerFrame.h"

#include <algorithm>
#include <chrono>

namespace pqv::rpc {

namespace {

// Room asked for before each receive: enough for several small frames at once.
constexpr std::size_t ReceiveRoom = 16 * 1024;
// A frame's body is taken in parts that grow with what has arrived, so that a peer announcing a large
// frame and sending little of it holds little memory.
constexpr std::size_t FirstBodyPart = 64 * 1024;
// Buffers larger than this are given back after use.
constexpr std::size_t KeptBufferBytes = 1024 * 1024;
// Frames handled one after another before the thread turns to its other connections.
constexpr int FramesPerTurn = 32;
// What a peer is told of calls that came too late to be run because the server is stopping.
constexpr const char* StoppingNotice =
    "O servidor de aplicação está sendo encerrado; tente novamente em alguns instantes.";

std::string durationText(std::chrono::milliseconds duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    if (seconds >= 60 && seconds % 60 == 0) {
        return std::to_string(seconds / 60) + " min";
    }
    if (seconds >= 1) {
        return std::to_string(seconds) + " s";
    }
    return std::to_string(duration.count()) + " ms";
}

} // namespace

ServerConnection::ServerConnection(asio::ip::tcp::socket socket, std::shared_ptr<ServerContext> context,
                                   std::shared_ptr<std::atomic<std::size_t>> threadLoad)
    : m_socket(std::move(socket))
    , m_timer(m_socket.get_executor())
    , m_turnTimer(m_socket.get_executor())
    , m_context(std::move(context))
    , m_threadLoad(std::move(threadLoad)) {
    ++m_context->connections;
    ++*m_threadLoad;
    asio::error_code error;
    const auto endpoint = m_socket.remote_endpoint(error);
    m_peer =
        error ? std::string("?") : endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
    if (!error) {
        const auto& proxies = m_context->settings.proxyPeers;
        m_fromProxy =
            std::find(proxies.begin(), proxies.end(), endpoint.address().to_string()) != proxies.end();
    }
    m_socket.set_option(asio::ip::tcp::no_delay(true), error);
    // Reads and writes are tried without waiting; see receive() and sendNow().
    m_socket.non_blocking(true, error);
    if (m_context->tls) {
        m_tls = std::make_unique<asio::ssl::stream<asio::ip::tcp::socket&>>(m_socket, *m_context->tls);
        m_transport = Transport::Handshake;
    }
}

ServerConnection::~ServerConnection() {
    {
        std::lock_guard lock(m_context->openMutex);
        m_context->open.erase(this);
    }
    releaseSlot();
    --*m_threadLoad;
}

void ServerConnection::admit() {
    m_sessionDeadline = Clock::now() + m_context->settings.sessionStartTimeout;
    std::shared_ptr<ServerConnection> evicted;
    m_pendingTicket = m_context->pending.admit(shared_from_this(), evicted);
    if (evicted) {
        makeRoom(evicted, "O servidor de aplicação atingiu o limite de " +
                              std::to_string(m_context->settings.maxConnectionsBeforeSession) +
                              " conexões sem sessão iniciada; esta conexão foi encerrada.");
    }
}

void ServerConnection::start() {
    {
        std::lock_guard lock(m_context->openMutex);
        m_stopping = m_context->stopping;
        m_context->open.emplace(this, weak_from_this());
    }
    if (m_stopping) {
        closeWithReason(StoppingNotice);
        return;
    }
    if (m_fromProxy) {
        readProxyHeader();
        return;
    }
    beginTransport();
}

void ServerConnection::beginTransport() {
    if (m_tls) {
        startSecure();
        return;
    }
    receive();
}

void ServerConnection::makeRoom(const std::shared_ptr<ServerConnection>& evicted, std::string reason) {
    if (evicted->m_holdsSlot.exchange(false)) {
        --evicted->m_context->connections;
    }
    asio::post(evicted->m_socket.get_executor(),
               [evicted, reason = std::move(reason)] { evicted->evict(reason); });
}

void ServerConnection::evict(const std::string& reason) {
    if (!m_session && !m_closing) {
        closeWithReason(reason);
    }
}

// A connection that closes no longer counts for the cap, nor for the budget of connections without a session.
void ServerConnection::releaseSlot() {
    if (m_pendingTicket != 0) {
        m_context->pending.leave(m_pendingTicket);
        m_pendingTicket = 0;
    }
    if (m_holdsSlot.exchange(false)) {
        --m_context->connections;
        if (m_session) {
            --m_context->openSessions;
        }
    }
}

// Takes in what the socket has and handles every frame that is complete; waits for more when it has
// nothing.
void ServerConnection::receive() {
    armIdleTimer();
    for (int turn = 0; turn < FramesPerTurn; ++turn) {
        const std::size_t wanted =
            m_missing == 0 ? ReceiveRoom : std::min(m_missing, std::max(FirstBodyPart, m_inbox.size()));
        const std::span<char> room = m_inbox.room(std::max(wanted, ReceiveRoom));
        if (m_tls) {
            readSecure(room);
            return;
        }
        asio::error_code error;
        const std::size_t received = m_socket.read_some(asio::buffer(room.data(), room.size()), error);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            waitUntilReadable();
            return;
        }
        if (error) {
            // The peer went away: nothing more to say to anyone.
            closeNow();
            return;
        }
        m_inbox.commit(received);
        if (handleReceived() == Progress::Stopped) {
            return;
        }
    }
    // A peer that keeps sending gets its turn again after the other connections of this thread.
    asio::post(m_socket.get_executor(), [self = shared_from_this()] { self->receive(); });
}

void ServerConnection::waitUntilReadable() {
    m_reading = true;
    m_socket.async_wait(asio::socket_base::wait_read,
                        [self = shared_from_this()](const asio::error_code& error) {
                            self->m_reading = false;
                            if (error || self->m_closed) {
                                self->closeNow();
                            } else if (self->m_closing) {
                                self->discardUntilEnd();
                            } else {
                                self->receive();
                            }
                        });
}

// Handles the complete frames in the inbox, one by one, each answered before the next is looked at.
ServerConnection::Progress ServerConnection::handleReceived() {
    for (;;) {
        if (stopNoticeSent()) {
            return Progress::Stopped;
        }
        const FrameLimits limits = frameLimits();
        if (m_inbox.empty()) {
            m_missing = 0;
            m_frameDeadline.reset();
            return Progress::NeedBytes;
        }
        if (!m_frameDeadline) {
            m_frameDeadline = Clock::now() + m_context->settings.frameTimeout;
            armIdleTimer();
        }
        if (m_inbox.size() < Frame::HeaderSize) {
            m_missing = 0;
            return Progress::NeedBytes;
        }
        const std::string_view unread = m_inbox.unread();
        Frame::Header header {};
        std::copy_n(unread.begin(), Frame::HeaderSize, header.begin());
        std::size_t size = 0;
        try {
            size = Frame::bodySize(header, limits);
        } catch (const ProtocolError& refusal) {
            fail(refusal.what());
            return Progress::Stopped;
        }
        if (unread.size() - Frame::HeaderSize < size) {
            m_missing = size - (unread.size() - Frame::HeaderSize);
            return Progress::NeedBytes;
        }
        m_missing = 0;
        std::optional<Message> message;
        try {
            message = Message::fromVariant(Frame::decodeBody(unread.substr(Frame::HeaderSize, size), limits));
        } catch (const ProtocolError& refusal) {
            fail(refusal.what());
            return Progress::Stopped;
        }
        m_inbox.consume(Frame::HeaderSize + size);
        m_inbox.releaseIfLarger(KeptBufferBytes);
        m_frameDeadline.reset();
        const std::optional<AfterSend> after = handleMessage(*message);
        if (!after || !sendNow(*after)) {
            return Progress::Stopped;
        }
    }
}

FrameLimits ServerConnection::frameLimits() const {
    FrameLimits limits = m_context->settings.limits;
    if (!m_session) {
        limits.maxFrameBytes = std::min(limits.maxFrameBytes, m_context->settings.maxFrameBytesBeforeSession);
    }
    return limits;
}

// Answers one message into m_outgoing; empty when the connection is being closed instead.
std::optional<ServerConnection::AfterSend> ServerConnection::handleMessage(Message& message) {
    if (!m_session) {
        if (message.kind() != Message::Kind::SessionStart) {
            fail("A conexão deve começar pelo início de sessão, que nomeia o objeto do servidor.");
            return std::nullopt;
        }
        return handleSessionStart(message);
    }
    if (message.kind() != Message::Kind::Call) {
        fail(message.kind() == Message::Kind::SessionStart
                 ? "A sessão desta conexão já foi iniciada."
                 : "O cliente enviou uma mensagem que não é uma chamada.");
        return std::nullopt;
    }
    return handleCall(message);
}

template <typename Work, typename Done>
std::optional<ServerConnection::AfterSend> ServerConnection::runOff(WorkerPool* pool, Work work, Done done,
                                                                    WorkerPool::Place place) {
    if (pool == nullptr) {
        return done(work());
    }
    m_waiting = true;
    auto self = shared_from_this();
    pool->post(WorkerPool::Job { [self, work = std::move(work), done = std::move(done)]() mutable {
                                    asio::post(self->m_socket.get_executor(),
                                               [self, result = work(), done = std::move(done)]() mutable {
                                                   self->m_waiting = false;
                                                   // Closed meanwhile (its room taken, or its peer
                                                   // gone): the result has no one to go to.
                                                   if (!self->m_closing) {
                                                       self->resume(done(std::move(result)));
                                                   }
                                               });
                                },
                                 [self] {
                                     asio::post(self->m_socket.get_executor(), [self] {
                                         self->m_waiting = false;
                                         self->m_stopping = true;
                                         self->stopNoticeSent();
                                     });
                                 } },
               place);
    return std::nullopt;
}

// The answer of work done on a pool is in m_outgoing: it is sent, and the frames that wait are handled.
void ServerConnection::resume(AfterSend after) {
    if (m_closed) {
        return;
    }
    if (sendNow(after) && handleReceived() == Progress::NeedBytes) {
        receive();
    }
}

std::optional<ServerConnection::AfterSend> ServerConnection::handleSessionStart(Message& message) {
    // The peer's address without its port: what a guesser cannot change by connecting again.
    const std::string address = m_peer.substr(0, m_peer.rfind(':'));
    if (message.objectName() != m_context->settings.objectName) {
        encode(Message::sessionRefused("Objeto desconhecido no servidor de aplicação: \"" +
                                       excerpt(message.objectName()) + "\"."));
        reportRefusal(address, message.operatorCode(), SessionRefusal::Reason::UnknownObject);
        return AfterSend::Close;
    }
    if (auto refusal = m_context->throttle->admit(message.operatorCode(), address)) {
        encode(Message::sessionRefused(*refusal));
        reportRefusal(address, message.operatorCode(), SessionRefusal::Reason::Throttled);
        return AfterSend::Close;
    }
    const auto turn = m_context->throttle->turn(address);
    if (!turn) {
        encode(Message::sessionRefused(SessionThrottle::busyRefusal));
        reportRefusal(address, message.operatorCode(), SessionRefusal::Reason::Busy);
        return AfterSend::Close;
    }
    // Its session start has come whole: it is no longer a silent or slow peer, and waits for its check
    // (however many others do) outside the budget of connections without a session.
    m_context->pending.leave(m_pendingTicket);
    m_pendingTicket = 0;
    const auto check = [context = m_context, operatorCode = message.operatorCode(), secret = message.secret(),
                        address] {
        try {
            SessionVerdict verdict = context->authenticate(operatorCode, secret);
            if (!verdict.unchecked)
                context->throttle->record(operatorCode, address, verdict.accepted);
            return verdict;
        } catch (const std::exception& error) {
            return SessionVerdict::uncheckable(std::string("Não foi possível verificar o operador: ") +
                                               error.what());
        }
    };
    auto checked = [this, message = std::move(message)](const SessionVerdict& verdict) {
        return sessionChecked(message, verdict);
    };
    const auto place = turn->ahead ? WorkerPool::Place::Ahead : WorkerPool::Place::Behind;
    if (turn->at <= std::chrono::steady_clock::now())
        return runOff(m_context->sessions, std::move(check), std::move(checked), place);
    // Its turn in the budget of checks of addresses not known is still to come: it waits for it, as for
    // its check, without a thread.
    m_waiting = true;
    m_turnTimer.expires_at(turn->at);
    m_turnTimer.async_wait([self = shared_from_this(), check = std::move(check), checked = std::move(checked),
                            place](const asio::error_code& error) mutable {
        self->m_waiting = false;
        if (error || self->m_closing)
            return;
        if (const auto after =
                self->runOff(self->m_context->sessions, std::move(check), std::move(checked), place))
            self->resume(*after);
    });
    return std::nullopt;
}

void ServerConnection::reportRefusal(const std::string& address, const std::string& operatorCode,
                                     SessionRefusal::Reason reason) {
    if (m_context->sessionRefused)
        m_context->sessionRefused(SessionRefusal { address, operatorCode, reason });
}

ServerConnection::AfterSend ServerConnection::sessionChecked(const Message& message,
                                                             const SessionVerdict& verdict) {
    if (!verdict.accepted) {
        encode(Message::sessionRefused(verdict.refusal));
        reportRefusal(m_peer.substr(0, m_peer.rfind(':')), message.operatorCode(),
                      verdict.unchecked ? SessionRefusal::Reason::Unchecked
                                        : SessionRefusal::Reason::Refused);
        return AfterSend::Close;
    }
    m_session = Session { message.objectName(), message.operatorCode(), m_peer };
    ++m_context->openSessions;
    m_context->pending.leave(m_pendingTicket);
    m_pendingTicket = 0;
    encode(Message::sessionAccepted());
    return AfterSend::ReadNext;
}

std::optional<ServerConnection::AfterSend> ServerConnection::handleCall(Message& message) {
    // The answer frame, and how much of it the worker has written already.
    struct Answer {
        std::string frame;
        std::size_t sent { 0 };
    };
    Session session = *m_session;
    session.deadline = std::chrono::steady_clock::now() + m_context->settings.callDeadline;
    // While a call runs, this connection's thread leaves its socket alone (it reads no further frame and
    // sends nothing until the answer is handed back), so the thread that runs the call writes the answer
    // itself, and the client has it without waiting for this thread to wake up. A TLS stream is this
    // thread's alone: its answers go back first.
    const int socket = m_transport == Transport::Plain ? m_socket.native_handle() : -1;
    const auto run = [context = m_context, session = std::move(session), message = std::move(message),
                      socket]() mutable {
        const auto started = std::chrono::steady_clock::now();
        Variant result;
        std::optional<std::string> error;
        bool overdue = false;
        if (started >= session.deadline) {
            // Its client has stopped waiting: running it now could change what the client was told failed.
            overdue = true;
            error = "A chamada " + excerpt(message.method()) +
                    " esperou no servidor de aplicação além do prazo de " +
                    durationText(context->settings.callDeadline) +
                    " e não foi executada; nada foi gravado. Tente novamente.";
        } else if (const MethodRegistry::Method* method = context->methods.find(message.method())) {
            try {
                result = (*method)(session, message.arguments());
            } catch (const std::exception& raised) {
                error = raised.what();
            } catch (...) {
                error = "Erro interno do servidor de aplicação.";
            }
        } else {
            error = "Método desconhecido no objeto \"" + session.objectName + "\": \"" +
                    excerpt(message.method()) + "\".";
        }
        const auto duration =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        // The report keeps the error text, which the frame takes.
        std::optional<std::string> reported = context->callFinished ? error : std::nullopt;
        Answer answer { detail::answerFrame(message.id(), message.method(), std::move(result),
                                            std::move(error), context->settings.limits) };
        if (context->callFinished) {
            context->callFinished(CallReport { session, message.method(), duration, std::move(reported),
                                               overdue, answer.frame.size() });
        }
        if (socket >= 0) {
            answer.sent = detail::sendWithoutWaiting(socket, answer.frame);
        }
        return answer;
    };
    return runOff(m_context->calls, std::move(run), [this](Answer&& answer) {
        m_outgoing = std::move(answer.frame);
        m_outgoingSent = answer.sent;
        return AfterSend::ReadNext;
    });
}

void ServerConnection::serverStopping() {
    m_stopping = true;
    if (!m_waiting && !m_writing) {
        stopNoticeSent();
    }
}

// Once the server is stopping, the peer is told so in place of its next call, and the connection closes;
// true when that was done.
bool ServerConnection::stopNoticeSent() {
    if (!m_stopping || m_closing) {
        return m_stopping;
    }
    closeWithReason(StoppingNotice);
    return true;
}

void ServerConnection::encode(Message message) {
    // Only an answer carries values of the methods, and handleCall encodes those itself; every other
    // message is small and well formed.
    m_outgoing = Frame::encode(std::move(message).toVariant(), m_context->settings.limits);
    m_outgoingSent = 0;
}

// Sends the rest of m_outgoing as far as the socket takes it now; true when all of it went and the next
// frame may be handled, false when the rest is being sent in the background or the connection is closing.
bool ServerConnection::sendNow(AfterSend after) {
    armIdleTimer();
    if (m_transport == Transport::Secure) {
        sendInBackground(after);
        return false;
    }
    while (m_outgoingSent < m_outgoing.size()) {
        asio::error_code error;
        m_outgoingSent += m_socket.write_some(
            asio::buffer(m_outgoing.data() + m_outgoingSent, m_outgoing.size() - m_outgoingSent), error);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            sendInBackground(after);
            return false;
        }
        if (error) {
            closeNow();
            return false;
        }
    }
    sent(after);
    return after == AfterSend::ReadNext && !m_closing;
}

// Sends the rest of m_outgoing as the peer takes it, then goes on with the frames already received.
void ServerConnection::sendInBackground(AfterSend after) {
    m_writing = true;
    auto done = [self = shared_from_this(), after](const asio::error_code& writeError, std::size_t) {
        self->m_writing = false;
        if (writeError || self->m_closed) {
            self->closeNow();
            return;
        }
        self->sent(after);
        if (after == AfterSend::ReadNext && !self->m_closing &&
            self->handleReceived() == Progress::NeedBytes) {
            self->receive();
        }
    };
    const auto rest = asio::buffer(m_outgoing.data() + m_outgoingSent, m_outgoing.size() - m_outgoingSent);
    if (m_transport == Transport::Secure) {
        asio::async_write(*m_tls, rest, std::move(done));
    } else {
        asio::async_write(m_socket, rest, std::move(done));
    }
}

void ServerConnection::sent(AfterSend after) {
    if (m_outgoing.capacity() > KeptBufferBytes) {
        std::string().swap(m_outgoing);
    }
    if (after == AfterSend::Close || m_closing) {
        linger();
    }
}

void ServerConnection::fail(const std::string& reason) {
    if (m_context->connectionFailed) {
        m_context->connectionFailed(m_peer, reason);
    }
    closeWithReason(reason);
}

void ServerConnection::closeWithReason(const std::string& reason) {
    m_closing = true;
    releaseSlot();
    if (m_transport == Transport::Handshake) {
        // Nothing can be said to a peer before the secure channel exists.
        closeNow();
        return;
    }
    // The peer has this long to take the reason.
    setDeadline(Clock::now() + m_context->settings.closingGrace);
    if (m_writing) {
        // A peer that does not take what it is sent will not read a reason either.
        closeNow();
        return;
    }
    encode(Message::closing(reason));
    sendNow(AfterSend::Close);
}

// After the last message: no more sending, and whatever the peer still sends is read and dropped for a
// short while, so that the peer gets the last message instead of a reset.
void ServerConnection::linger() {
    m_closing = true;
    releaseSlot();
    asio::error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    setDeadline(Clock::now() + m_context->settings.closingGrace);
    if (!m_reading) {
        discardUntilEnd();
    }
}

void ServerConnection::discardUntilEnd() {
    m_reading = true;
    m_socket.async_read_some(asio::buffer(m_discard),
                             [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                                 self->m_reading = false;
                                 if (error) {
                                     self->closeNow();
                                 } else {
                                     self->discardUntilEnd();
                                 }
                             });
}

void ServerConnection::closeNow() {
    m_closing = true;
    releaseSlot();
    m_closed = true;
    m_timer.cancel();
    m_turnTimer.cancel();
    asio::error_code ignored;
    m_socket.close(ignored);
}

// One timer per connection, waiting for the deadline; moving the deadline later costs no timer operation,
// only the time it is kept in, which matters since every read and write moves it.
void ServerConnection::setDeadline(Clock::time_point at) {
    m_deadline = at;
    if (!m_timerWaiting || m_deadline < m_timer.expiry()) {
        waitForDeadline();
    }
}

void ServerConnection::waitForDeadline() {
    m_timerWaiting = true;
    m_timer.expires_at(m_deadline);
    m_timer.async_wait([weak = weak_from_this()](const asio::error_code& error) {
        const auto self = weak.lock();
        if (!self || error == asio::error::operation_aborted || self->m_closed) {
            // Closed, or waiting again for an earlier deadline.
            return;
        }
        self->m_timerWaiting = false;
        if (Clock::now() < self->m_deadline) {
            self->waitForDeadline();
        } else {
            self->onDeadline();
        }
    });
}

// After any activity: idle from now on, and still bound by the session's and the frame's deadlines.
void ServerConnection::armIdleTimer() {
    if (m_closing) {
        return;
    }
    m_idleDeadline = Clock::now() + m_context->settings.idleTimeout;
    Clock::time_point deadline = m_idleDeadline;
    if (!m_session) {
        deadline = std::min(deadline, m_sessionDeadline);
    }
    if (m_frameDeadline) {
        deadline = std::min(deadline, *m_frameDeadline);
    }
    setDeadline(deadline);
}

// Idle for too long, no session in time, a frame not whole in time, a closing connection whose grace is
// over, or a peer that does not take what it is sent.
void ServerConnection::onDeadline() {
    if (m_waiting) {
        // A call or session check that has arrived whole and waits for, or runs on, a pool is bounded by
        // the server's stop, not by the deadlines of the wire.
        setDeadline(Clock::now() + m_context->settings.idleTimeout);
        return;
    }
    if (m_closing || m_writing) {
        closeNow();
        return;
    }
    const auto now = Clock::now();
    if (m_waiting) {
        // The connection waits for its own work (a session check or a call), not for its peer: the
        // deadlines start again when that is done.
        setDeadline(now + m_context->settings.idleTimeout);
        return;
    }
    if (!m_session && now >= m_sessionDeadline) {
        fail("A sessão não foi iniciada em " + durationText(m_context->settings.sessionStartTimeout) +
             "; a conexão foi encerrada.");
    } else if (m_frameDeadline && now >= *m_frameDeadline) {
        fail("A mensagem não chegou inteira em " + durationText(m_context->settings.frameTimeout) +
             "; a conexão foi encerrada.");
    } else {
        closeWithReason("Conexão encerrada pelo servidor de aplicação após " +
                        durationText(m_context->settings.idleTimeout) + " sem atividade.");
    }
}

} // namespace pqv::rpc
