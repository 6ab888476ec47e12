/*
 * Prepares a database for a demonstration and the settings file a client connects with. run()
 * creates the schema, fills an empty store with generated quotes, and then makes the operator's
 * secret in the file agree with the hash in the store, either by issuing a new one or by copying
 * it from another file. writeServerAddress() separately adds the server's address to such a file.
 * Repeating the setup keeps existing data, a matching secret and an address already present.
 */
#include "appserver/setup/DemoSetup.h"

#include "appserver/auth/SessionSecret.h"
#include "appserver/demo/DemoQuotes.h"
#include "appserver/setup/HostSettingsFile.h"

#include <stdexcept>

namespace pqv::appserver {

namespace {

constexpr std::size_t batchSize = 20000;

} // namespace

DemoSetup::Report DemoSetup::run(Store& store, const Options& options) {
    if (options.quoteCount < 0)
        throw std::invalid_argument("O número de orçamentos da demonstração não pode ser negativo.");
    Report report;
    store.createSchema();
    if (store.empty()) {
        const Catalog catalog = DemoCatalog::generate(options.seed);
        DemoQuotes quotes(catalog, options.quoteCount, options.seed);
        // The counts are added before returning, so the last batch, for which nextBatch returns
        // false, is included in the report.
        store.load(catalog, [&](std::vector<Quote>& batch, std::vector<RecordedAnswer>& answers) {
            const bool more = quotes.nextBatch(batchSize, batch, answers);
            report.quotes += static_cast<std::int64_t>(batch.size());
            report.answers += static_cast<std::int64_t>(answers.size());
            return more;
        });
        report.dataCreated = true;
    }

    if (!options.hostSettings)
        return report;
    if (options.secretSource) {
        copySecret(store, *options.secretSource, *options.hostSettings, report);
        return report;
    }
    HostSettingsFile settings(*options.hostSettings);
    // A missing name and an empty one are treated alike: both fall back to defaultOperator.
    report.operatorCode = settings.value(HostSettingsFile::operatorName).value_or("");
    if (report.operatorCode.empty())
        report.operatorCode = defaultOperator;
    const auto known = store.findOperator(report.operatorCode);
    const auto secret = settings.value(HostSettingsFile::secretName);
    // A secret that still matches is kept, so running the setup again does not invalidate settings
    // already in use.
    if (known && secret && SessionSecret::matches(*secret, known->secretHash))
        return report;

    const std::string issued = SessionSecret::generate();
    // The store is updated before the file. If saving the file fails, its old secret no longer
    // matches the stored hash, and the next run issues another. An operator already in the store
    // keeps their name.
    store.saveOperator({ report.operatorCode, known ? known->name : "Operador da demonstração",
                         SessionSecret::hash(issued) });
    settings.set(HostSettingsFile::operatorName, report.operatorCode);
    settings.set(HostSettingsFile::secretName, issued);
    settings.save();
    report.secretIssued = true;
    return report;
}

bool DemoSetup::writeServerAddress(const std::filesystem::path& hostSettings, const std::string& listenHost,
                                   std::uint16_t port) {
    HostSettingsFile settings(hostSettings);
    // Either entry alone is enough to leave the file untouched, so a host or port set by hand is
    // never mixed with a generated one.
    if (settings.value(HostSettingsFile::serverHostName) || settings.value(HostSettingsFile::serverPortName))
        return false;
    const std::string host = listenHost.empty() || listenHost == "0.0.0.0" ? "127.0.0.1"
                             : listenHost == "::"                          ? "::1"
                                                                           : listenHost;
    settings.set(HostSettingsFile::serverHostName, host);
    settings.set(HostSettingsFile::serverPortName, std::to_string(port));
    settings.save();
    return true;
}

void DemoSetup::copySecret(Store& store, const std::filesystem::path& source,
                           const std::filesystem::path& target, Report& report) {
    const HostSettingsFile from(source);
    report.operatorCode = from.value(HostSettingsFile::operatorName).value_or("");
    if (report.operatorCode.empty())
        report.operatorCode = defaultOperator;
    const auto secret = from.value(HostSettingsFile::secretName);
    const auto known = store.findOperator(report.operatorCode);
    // Everything is verified against this store before the target file is opened, so a source file
    // belonging to another database leaves the target unchanged. Unlike run(), this path neither
    // creates an operator nor issues a secret.
    if (!secret || !known || !SessionSecret::matches(*secret, known->secretHash))
        throw std::runtime_error("O arquivo " + source.string() + " não tem um segredo válido do operador " +
                                 report.operatorCode + " neste banco; nada foi gravado em " +
                                 target.string() + ".");
    HostSettingsFile settings(target);
    settings.set(HostSettingsFile::operatorName, report.operatorCode);
    settings.set(HostSettingsFile::secretName, *secret);
    settings.save();
    report.secretCopied = true;
}

} // namespace pqv::appserver
