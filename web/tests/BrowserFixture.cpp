// The store of the browser test (web/tests/browser_test.py), made and read with the service layer:
//   browser-fixture prepare sqlite:PATH   the survey fixture with a link to a pending survey and one to a
//                                         closed survey; prints both paths, one a line
//   browser-fixture answers sqlite:PATH   prints the recorded answers of the pending survey, one a line:
//                                         indicator|code|observation|operator
#include "appserver/service/PesqSatisfService.h"
#include "appserver/service/SurveyLinkService.h"
#include "appserver/store/StoreLocation.h"
#include "appserver/tests/support/SurveyFixture.h"

#include <cstdio>
#include <exception>
#include <string>

using namespace pqv::appserver;

namespace {

std::string pathOf(const MethodResult<IssuedLink>& issued) {
    if (!issued.success())
        throw std::runtime_error(issued.message);
    return issued.value.url.substr(std::string("http://x").size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: browser-fixture prepare|answers sqlite:PATH\n", stderr);
        return 2;
    }
    try {
        const std::string command = argv[1];
        const auto store = StoreLocation::parse(argv[2]).open(2);
        if (command == "prepare") {
            store->createSchema();
            testing::SurveyFixture::load(*store);
            const SurveyLinkService links(*store, { "http://x", 30 });
            std::printf("%s\n", pathOf(links.GetLinkPesq("ANA", "0001", "2024000002")).c_str());
            const std::string closed = pathOf(links.GetLinkPesq("ANA", "0001", "2024000005"));
            const auto result = PesqSatisfService(*store).SetFecharPesq("2", "0001", "2024000005", "02");
            if (!result.success())
                throw std::runtime_error(result.message);
            std::printf("%s\n", closed.c_str());
        } else if (command == "answers") {
            for (const auto& answer : store->recordedAnswers({ "0001", "2024000002" }))
                std::printf("%s|%s|%s|%s\n", answer.indicatorKey.c_str(),
                            answer.answerCode.value_or("").c_str(), answer.observation.c_str(),
                            answer.operatorCode.c_str());
        } else {
            throw std::runtime_error("unknown command " + command);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "browser-fixture: %s\n", error.what());
        return 1;
    }
}
