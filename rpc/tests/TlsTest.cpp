// The wire between machines: TLS with the server's certificate, trusted through the authority the client
// names; a certificate from anyone else is refused, and so is a client that speaks plaintext.
#include "TestCertificates.h"
#include "TestServer.h"

#include "rpc/ConnectionError.h"
#include "rpc/SystemErrorText.h"

#include <asio/ssl.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace pqv::rpc;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class Tls : public ::testing::Test {
protected:
    // Takes the certificates as a parameter, so that it serves both the initializer of the server
    // member below and the test that needs a second server on another address.
    static ServerSettings secureSettings(const TestCertificates& certificates) {
        ServerSettings settings;
        settings.tlsCertificateFile = certificates.serverCertificate();
        settings.tlsPrivateKeyFile = certificates.serverKey();
        return settings;
    }

    // Must stay declared before the server: members are built in declaration order, and the
    // server's settings are made from these certificate files.
    TestCertificates certificates;
    TestServer server { secureSettings(certificates) };

    // Returns the error of whichever step refuses, the connection or the opening of the session.
    // When neither does, the test is marked as failed and a NotConnected error is returned, so
    // that the caller's own checks still have something to read.
    ConnectionError connectionErrorOf(Client& client) {
        try {
            client.connect("127.0.0.1", server.port());
            client.startSession(TestServer::ObjectName, TestServer::GoodOperator, TestServer::GoodSecret);
        } catch (const ConnectionError& error) {
            return error;
        }
        ADD_FAILURE() << "the connection was made";
        return ConnectionError(ConnectionError::Reason::NotConnected, "");
    }
};

TEST_F(Tls, clientTrustingTheServersAuthorityCallsAsOverPlaintext) {
    Client client;
    client.setTrustedCaFile(certificates.caFile());
    client.connect("127.0.0.1", server.port());
    client.startSession(TestServer::ObjectName, TestServer::GoodOperator, TestServer::GoodSecret);
    EXPECT_EQ(client.call("WhoAmI", {}), Variant("0042"));
    // One TLS record holds at most 16384 bytes, so a text of 300000 bytes, sent as it is, needs at
    // least 19 of them each way. This checks that a message split over many records is put
    // together again.
    const std::string big(300000, 'z');
    EXPECT_EQ(client.call("Echo", { big, 7 }), Variant(VariantArray { big, 7 }));
    // Asked between two calls on purpose: the question must leave the connection usable, which the
    // empty Echo after it proves.
    EXPECT_FALSE(client.serverHasClosed());
    EXPECT_EQ(client.call("Echo", {}), Variant(VariantArray {}));
}

TEST_F(Tls, certificateOfAnotherAuthorityIsRefusedNamingTheServer) {
    Client client;
    // The server still shows its usual certificate; only the authority the client trusts is
    // different, so the refusal is the client's.
    client.setTrustedCaFile(certificates.otherCaFile());
    const ConnectionError error = connectionErrorOf(client);
    EXPECT_EQ(error.reason(), ConnectionError::Reason::Untrusted);
    // The comparison stops at the opening parenthesis, which leaves the detail inside it free.
    EXPECT_THAT(error.what(), StartsWith("Não foi possível estabelecer uma conexão segura com o servidor de "
                                         "aplicação em " +
                                         server.where() + ": o certificado do servidor não é confiável ("));
    EXPECT_FALSE(client.isOpen());
    // The refusal came before the operator and the secret could reach the server's check.
    EXPECT_TRUE(server.presented().empty());
}

TEST_F(Tls, plaintextClientIsToldTheServerTakesSecureConnectionsOnly) {
    Client client;
    // No authority file is set on this client, and that is what makes it speak plaintext.
    const ConnectionError error = connectionErrorOf(client);
    EXPECT_EQ(error.reason(), ConnectionError::Reason::ClosedByServer);
    EXPECT_THAT(error.what(), HasSubstr("só aceita conexões seguras (TLS)"));
    EXPECT_TRUE(server.presented().empty()) << "the secret crossed in plaintext and reached the check";
}

TEST_F(Tls, secureClientOfAPlaintextServerIsToldSo) {
    // Built without the certificate settings, so it speaks plaintext; the fixture's own TLS server
    // takes no part in this test.
    TestServer plain;
    Client client;
    client.setTrustedCaFile(certificates.caFile());
    try {
        client.connect("127.0.0.1", plain.port());
        FAIL();
    } catch (const ConnectionError& error) {
        // The same reason as for a certificate from another authority: a caller that must tell the
        // two apart has only the text to go by.
        EXPECT_EQ(error.reason(), ConnectionError::Reason::Untrusted);
        EXPECT_THAT(error.what(), HasSubstr(plain.where() + ": o servidor não respondeu com TLS ("));
        // Not the system's or the TLS library's English text.
        for (const char* english : { "wrong version", "Connection", "record", "peer" })
            EXPECT_THAT(error.what(), ::testing::Not(HasSubstr(english)));
    }
}

// A peer that accepts and breaks the connection at once: the client says so in Portuguese, without the
// system's English text.
TEST_F(Tls, aConnectionBrokenByThePeerIsToldInPortuguese) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The port stays zero, so that the system picks a free one when binding; getsockname() below
    // reads back which.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening begins before the thread starts, so the client cannot come too early: the system
    // queues its connection until accept() takes it.
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const auto port = ntohs(address.sin_port);
    std::thread peer([listener] {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0)
            return;
        // Waits for the client's first bytes, then resets the connection (no orderly close).
        char hello[16];
        (void)::recv(connection, hello, sizeof hello, 0);
        // Lingering switched on with a time of zero makes close() drop the connection with a reset
        // instead of the normal closing sequence.
        const linger reset { 1, 0 };
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(connection);
    });
    Client client;
    client.setTrustedCaFile(certificates.caFile());
    // Kept outside the try block, so that the thread is joined and the listener closed before the
    // text is compared.
    std::string message;
    try {
        client.connect("127.0.0.1", port);
        // Not FAIL(), which would return from the test with the thread still joinable, and
        // destroying such a thread ends the program.
        ADD_FAILURE() << "connected";
    } catch (const ConnectionError& error) {
        message = error.what();
    }
    peer.join();
    ::close(listener);
    EXPECT_EQ(message,
              "Não foi possível estabelecer uma conexão segura com o servidor de aplicação em 127.0.0.1:" +
                  std::to_string(port) +
                  ": o servidor não respondeu com TLS (a conexão foi interrompida pelo servidor).");
}

TEST(SystemErrorText, namesTheSystemsErrorsInPortuguese) {
    EXPECT_EQ(systemErrorText(asio::error::connection_reset), "a conexão foi interrompida pelo servidor");
    EXPECT_EQ(systemErrorText(asio::error::broken_pipe), "a conexão já estava encerrada");
    EXPECT_EQ(systemErrorText(asio::error::eof), "o servidor encerrou a conexão");
    EXPECT_EQ(systemErrorText(asio::error::host_not_found), "endereço não encontrado");
    EXPECT_EQ(systemErrorText(asio::error::connection_aborted), "a conexão foi abortada");
    // In asio this error means that the stream ended without TLS's own closing message, hence a
    // text different from the plain end of file above.
    EXPECT_EQ(systemErrorText(asio::ssl::error::stream_truncated), "a conexão segura foi interrompida");
    // An error without a wording of its own is told by its number, so the system's English text
    // does not show through.
    EXPECT_EQ(systemErrorText(asio::error_code(EXFULL, asio::system_category())),
              "erro do sistema número " + std::to_string(EXFULL));
}

TEST_F(Tls, certificateMustNameTheAddressConnectedTo) {
    // The certificate names 127.0.0.1 and localhost, not this other loopback address.
    ServerSettings settings = secureSettings(certificates);
    settings.address = "127.0.0.2";
    // Uses the same certificate, from an authority the client trusts, so the address is the only
    // thing left to refuse.
    TestServer elsewhere(settings);
    Client client;
    client.setTrustedCaFile(certificates.caFile());
    try {
        client.connect("127.0.0.2", elsewhere.port());
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_THAT(error.what(), HasSubstr("o certificado do servidor não é válido para 127.0.0.2."));
    }
    // The same client connects after its failed attempt, this time by the other name in the
    // certificate.
    EXPECT_NO_THROW(client.connect("localhost", server.port()));
}

TEST(TlsFiles, unreadableAuthorityFileIsReportedByName) {
    Client client;
    try {
        // The file is checked when it is set: the error comes without any connect().
        client.setTrustedCaFile("/nao/existe/ca.pem");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("/nao/existe/ca.pem"));
    }
}

TEST(TlsFiles, serverWithoutItsCertificateDoesNotStart) {
    ServerSettings settings;
    settings.objectName = "teste.rdmTeste";
    settings.tlsCertificateFile = "/nao/existe/servidor.pem";
    settings.tlsPrivateKeyFile = "/nao/existe/servidor.key";
    // Built outside the try block: the constructor must accept the missing files, and start() is
    // where they are reported.
    Server server(settings, MethodRegistry {});
    server.onAuthenticate = [](const std::string&, const std::string&) {
        return SessionVerdict::accept();
    };
    try {
        server.start();
        FAIL();
    } catch (const std::runtime_error& error) {
        // Both files are missing, and the message must name the certificate.
        EXPECT_THAT(error.what(), HasSubstr("certificado TLS do servidor /nao/existe/servidor.pem"));
    }
}

} // namespace
