// The wire between machines: TLS with the server's certificate, trusted through the authority the client
// names; a certificate from anyone else is refused, and so is a client that speaks plaintext.
#include "TestCertificates.h"
#include "TestServer.h"

#include "rpc/ConnectionError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace pqv::rpc;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Gives each test its own certificates and a running TLS server that uses them. Clients choose
// their side of the connection themselves: one that never calls setTrustedCaFile() speaks
// plaintext.
class Tls : public ::testing::Test {
protected:
    static ServerSettings secureSettings(const TestCertificates& certificates) {
        ServerSettings settings;
        settings.tlsCertificateFile = certificates.serverCertificate();
        settings.tlsPrivateKeyFile = certificates.serverKey();
        return settings;
    }

    // Must stay declared before `server`, whose initializer reads these paths. Destruction runs in
    // reverse, so the server is gone before the certificate folder is deleted.
    TestCertificates certificates;
    TestServer server { secureSettings(certificates) };

    // Covers both connect() and startSession(), because a refusal may surface at either step. If
    // neither throws, the test is marked failed and gets a NotConnected error, a reason that no
    // caller expects, so it can run on to its end.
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
    // A TLS record carries at most 16384 bytes of plaintext, so this text needs at least 19
    // records in each direction and tests that a message is reassembled across them.
    const std::string big(300000, 'z');
    EXPECT_EQ(client.call("Echo", { big, 7 }), Variant(VariantArray { big, 7 }));
    EXPECT_FALSE(client.serverHasClosed());
    EXPECT_EQ(client.call("Echo", {}), Variant(VariantArray {}));
}

// The server's certificate is in date and names the right address; only the authority differs, so
// the refusal can come from nothing but the chain of trust. The empty presented() list shows that
// no operator or secret reached the session check.
TEST_F(Tls, certificateOfAnotherAuthorityIsRefusedNamingTheServer) {
    Client client;
    client.setTrustedCaFile(certificates.otherCaFile());
    const ConnectionError error = connectionErrorOf(client);
    EXPECT_EQ(error.reason(), ConnectionError::Reason::Untrusted);
    EXPECT_THAT(error.what(), StartsWith("Não foi possível estabelecer uma conexão segura com o servidor de "
                                         "aplicação em " +
                                         server.where() + ": o certificado do servidor não é confiável ("));
    EXPECT_FALSE(client.isOpen());
    EXPECT_TRUE(server.presented().empty());
}

TEST_F(Tls, plaintextClientIsToldTheServerTakesSecureConnectionsOnly) {
    Client client;
    const ConnectionError error = connectionErrorOf(client);
    EXPECT_EQ(error.reason(), ConnectionError::Reason::ClosedByServer);
    EXPECT_THAT(error.what(), HasSubstr("só aceita conexões seguras (TLS)"));
    EXPECT_TRUE(server.presented().empty()) << "the secret crossed in plaintext and reached the check";
}

// `plain` gets default settings, without certificate files, so it cannot answer the client's TLS
// handshake. The fixture's own server plays no part here.
TEST_F(Tls, secureClientOfAPlaintextServerIsToldSo) {
    TestServer plain;
    Client client;
    client.setTrustedCaFile(certificates.caFile());
    try {
        client.connect("127.0.0.1", plain.port());
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.reason(), ConnectionError::Reason::Untrusted);
        EXPECT_THAT(error.what(), HasSubstr(plain.where() + ": o servidor não respondeu com TLS"));
    }
}

// The authority is the right one this time, which leaves the address as the only reason to refuse.
TEST_F(Tls, certificateMustNameTheAddressConnectedTo) {
    // The certificate names 127.0.0.1 and localhost, not this other loopback address.
    ServerSettings settings = secureSettings(certificates);
    settings.address = "127.0.0.2";
    TestServer elsewhere(settings);
    Client client;
    client.setTrustedCaFile(certificates.caFile());
    try {
        client.connect("127.0.0.2", elsewhere.port());
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_THAT(error.what(), HasSubstr("o certificado do servidor não é válido para 127.0.0.2."));
    }
    // The same client object must be able to connect after a refused attempt, and the name
    // localhost is matched by the certificate's DNS entry.
    EXPECT_NO_THROW(client.connect("localhost", server.port()));
}

// The file is read when it is set, so the error appears before any connection is tried.
TEST(TlsFiles, unreadableAuthorityFileIsReportedByName) {
    Client client;
    try {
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
    // Constructed outside the try block: the certificate files are expected to be read by start(),
    // not by the constructor. Both paths are absent, and the message must name the certificate.
    Server server(settings, MethodRegistry {});
    server.onAuthenticate = [](const std::string&, const std::string&) {
        return SessionVerdict::accept();
    };
    try {
        server.start();
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("certificado TLS do servidor /nao/existe/servidor.pem"));
    }
}

} // namespace
