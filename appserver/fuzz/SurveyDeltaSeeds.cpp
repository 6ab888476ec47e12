// Writes the seed corpus of the survey delta fuzzer: the deltas the survey screen sends, made the way the
// screen makes them. Each survey sheet comes from the server object's own GetPesqSatisf over the survey
// test world, is loaded into a data set and edited there; the file is the data set's delta as it goes to
// SetPesqSatisf. Usage: appserver_survey_delta_seeds FOLDER
#include "appserver/remote/CallLog.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/tests/support/SurveyFixture.h"
#include "appserver/tests/support/TestStore.h"

#include "toolkit/data/DataSet.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

using namespace pqv;
using namespace pqv::appserver;

namespace {

// Holds one store, server object and session for all the seeds. The edited deltas go to files and
// are not sent to SetPesqSatisf, so one seed's edits do not reach the sheet of the next.
class SeedWriter {
public:
    SeedWriter(std::filesystem::path folder)
        : m_folder(std::move(folder))
        , m_module(m_store.store(), m_log) {
        testing::SurveyFixture::load(m_store.store());
        m_methods = m_module.methods();
    }

    // The sheet of a quote of branch "0001" as the server answers it, edited by `edit`, its delta written.
    void write(const std::string& name, const std::string& quote,
               const std::function<void(data::DataSet&)>& edit) {
        data::DataSet sheet("cdsPesqSatisf");
        const rpc::Variant answer =
            (*m_methods.find("GetPesqSatisf"))(m_session, { rpc::Variant("0001"), rpc::Variant(quote) });
        // The third element of the answer carries the sheet as an encoded packet. Loading it
        // before the edit makes the server's rows the baseline from which the delta is taken.
        sheet.setData(data::Packet::decode(answer.toArray().at(2).toPacket().bytes));
        edit(sheet);
        // Binary mode keeps the encoded bytes unchanged where text mode would translate line ends.
        // The temporary stream closes at the end of the statement.
        std::ofstream(m_folder / name, std::ios::binary) << sheet.delta().encode();
    }

private:
    std::filesystem::path m_folder;
    testing::TestStore m_store { testing::TestStore::Kind::Sqlite, 1 };
    CallLog m_log { stderr };
    // Declared after the store and the log because it is constructed from both, and members are
    // initialized in declaration order.
    RdmPesqSatisf m_module;
    rpc::MethodRegistry m_methods;
    rpc::Session m_session { RdmPesqSatisf::objectName, "ANA", "127.0.0.1:40000" };
};

// Edits the existing row of the indicator, which must be in the sheet, since locate() only chooses
// the row that edit() then changes.
void answer(data::DataSet& sheet, const std::string& indicator, const std::string& code,
            const std::string& text, const std::string& observation = "") {
    sheet.locate("CDINSPECAO", data::Value(indicator));
    sheet.edit();
    sheet.fieldByName("CDRESPINSPEC").setAsString(code);
    sheet.fieldByName("NMRESPINSPEC").setAsString(text);
    // An omitted observation leaves the field as the server sent it, so the seed does not write an
    // empty text there.
    if (!observation.empty())
        sheet.fieldByName("TXRESPINSAUD").setAsString(observation);
    sheet.fieldByName("CDOPERADOR").setAsString("ANA");
    sheet.post();
}

// Only sets the flag and the operator and posts them; the caller deletes the row afterwards, so
// the delta records both the flag and the deletion.
void markErase(data::DataSet& sheet, const std::string& indicator, const std::string& flag) {
    sheet.locate("CDINSPECAO", data::Value(indicator));
    sheet.edit();
    sheet.fieldByName("DELETAR").setAsString(flag);
    sheet.fieldByName("CDOPERADOR").setAsString("ANA");
    sheet.post();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Uso: appserver_survey_delta_seeds PASTA\n";
        return 2;
    }
    // Comes before any write because an output stream does not create missing folders; a folder
    // that already exists is accepted.
    std::filesystem::create_directories(argv[1]);
    SeedWriter seeds(argv[1]);
    seeds.write("answer-one", "2024000001", [](data::DataSet& sheet) { answer(sheet, "I1", "OT", "Ótimo"); });
    // Three modified rows in one delta, two with observations and one without, including accented
    // text.
    seeds.write("answer-all-with-observations", "2024000001", [](data::DataSet& sheet) {
        answer(sheet, "I1", "BO", "Bom", "Equipe atenciosa, serviço à francesa");
        answer(sheet, "I2", "NA", "Não", "Preço alto");
        answer(sheet, "I3", "3", "Três");
    });
    seeds.write("change-an-answer", "2024000002",
                [](data::DataSet& sheet) { answer(sheet, "I1", "RU", "Ruim", "Atrasou"); });
    // The deletion relies on the flagged row still being the current one after post().
    seeds.write("erase-one", "2024000002", [](data::DataSet& sheet) {
        markErase(sheet, "I1", "P");
        sheet.deleteRecord();
    });
    seeds.write("erase-all", "2024000005", [](data::DataSet& sheet) {
        // All rows are flagged in a first pass, as locate() needs them still present; the second
        // pass then deletes from the top until none is left.
        for (const char* indicator : { "I1", "I2", "I3" })
            markErase(sheet, indicator, "T");
        while (sheet.recordCount() > 0) {
            sheet.first();
            sheet.deleteRecord();
        }
    });
    seeds.write("closed-survey", "2024000003",
                [](data::DataSet& sheet) { answer(sheet, "I2", "TV", "Talvez"); });
    // The row is appended, not loaded, so branch, quote and indicator must be filled in by hand.
    // The answer text, observation and erase flag stay unset.
    seeds.write("inserted-row", "2024000001", [](data::DataSet& sheet) {
        sheet.append();
        sheet.fieldByName("CDFILIAL").setAsString("0001");
        sheet.fieldByName("NRORCAEVENTO").setAsString("2024000001");
        sheet.fieldByName("CDINSPECAO").setAsString("I2");
        sheet.fieldByName("CDRESPINSPEC").setAsString("SI");
        sheet.fieldByName("CDOPERADOR").setAsString("ANA");
        sheet.post();
    });
    // The sheet is loaded but not touched, which gives the delta of a screen with nothing to save.
    seeds.write("no-change", "2024000001", [](data::DataSet&) {});
    return 0;
}
