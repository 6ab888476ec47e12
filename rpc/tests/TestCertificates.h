#pragma once

#include <filesystem>

// Certificates made for one test run, in a folder of the test's own: an authority, a server certificate it
// signed for 127.0.0.1 and localhost with the server's key, and a second authority that signed nothing the
// server shows. Made with OpenSSL at run time; no key is kept anywhere else.
class TestCertificates {
public:
    TestCertificates();
    ~TestCertificates();

    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    const std::filesystem::path& caFile() const { return m_caFile; }
    const std::filesystem::path& otherCaFile() const { return m_otherCaFile; }
    const std::filesystem::path& serverCertificate() const { return m_serverCertificate; }
    const std::filesystem::path& serverKey() const { return m_serverKey; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_caFile;
    std::filesystem::path m_otherCaFile;
    std::filesystem::path m_serverCertificate;
    std::filesystem::path m_serverKey;
};
