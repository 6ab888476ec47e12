// The page "Evolução" of the survey results screen with the headless backend, against a recording server
// in front of a real one with demo data.
#include "results/ResultTrendPage.h"
#include "results/tests/ResultScreenFixture.h"

#include "rpc/MethodResult.h"
#include "rpc/PacketVariant.h"
#include "toolkit/data/PacketBuilder.h"
#include "toolkit/ui/CheckListBox.h"
#include "toolkit/ui/LineChart.h"
#include "toolkit/ui/TabSheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace pqv;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The trend page's own controls are reached by component name, while the grid, the tabs' page
// control and the buttons are members of the form. A test opens the screen, moves the focus out of
// the branch panel so that results are loaded, then selects the trend tab and compares what the
// chart shows with the calls the recorder kept.
class ResultTrendTest : public testsupport::ResultScreen {
protected:
    // A component of the form by its name; a missing one fails the test.
    template <typename T>
    static T& component(results::TfrmResultPesq& form, const char* name) {
        // GoogleTest's ASSERT macros need a function returning void, so a helper that returns a
        // reference throws instead; the framework reports the exception as a failure of the
        // running test, and a null pointer is not dereferenced.
        T* found = form.findComponent<T>(name);
        if (found == nullptr)
            throw std::logic_error(std::string("no component ") + name);
        return *found;
    }
    static ui::TabSheet& trendTab(results::TfrmResultPesq& form) {
        return component<ui::TabSheet>(form, "tshEvolucao");
    }
    static ui::CheckListBox& indicatorList(results::TfrmResultPesq& form) {
        return component<ui::CheckListBox>(form, "clbIndicadores");
    }
    static ui::LineChart& chart(results::TfrmResultPesq& form) {
        return component<ui::LineChart>(form, "chtEvolucao");
    }

    // Opened, the focus is in the branch panel: leaving it runs the filter, the dialog confirmed.
    results::TfrmResultPesq& openOutsideThePanel() {
        results::TfrmResultPesq& form = open();
        // Queued before the focus moves: the filter dialog opens modally while the focus is
        // leaving the panel, so its confirmation has to be waiting by then.
        confirmFilterNext();
        user.focus(form.dbgPadrao);
        EXPECT_TRUE(form.dbgPadrao.focused());
        return form;
    }

    // The names come out in the order of the chart's series, so ElementsAre on the result checks
    // the order of the lines as well as which ones are drawn.
    static std::vector<std::string> seriesNames(const ui::LineChart& chart) {
        std::vector<std::string> names;
        for (const auto& series : chart.series())
            names.push_back(series.name);
        return names;
    }
};

TEST_F(ResultTrendTest, ShowingThePageReadsTheMonthlyTrendOfTheSameFilterOncePerLoading) {
    results::TfrmResultPesq& form = openOutsideThePanel();
    // Not read before the page is shown.
    EXPECT_TRUE(recorder->callsOf("GetEvolucaoPesq").empty());
    EXPECT_TRUE(chart(form).categories().empty());
    user.selectTab(form.pgcPadrao, trendTab(form));
    EXPECT_EQ(form.pgcPadrao.activePage(), &trendTab(form));
    ASSERT_EQ(recorder->callsOf("GetEvolucaoPesq").size(), 1u);
    // Comparing with the latest loading of the counts shows that the trend was asked for with the
    // very filter whose results are on the screen.
    EXPECT_EQ(recorder->callsOf("GetEvolucaoPesq")[0].arguments,
              recorder->callsOf("GetResultadoPesq").back().arguments);
    EXPECT_FALSE(backend.busyAnimation());

    // The demo's surveys run from January 2024 to September 2025: a month each, a line for each of the ten
    // indicators, all chosen at first; most months have a point of the first indicator.
    const ui::LineChart& lines = chart(form);
    // Twelve months of 2024 and nine of 2025 make 21. This is an ASSERT because front() and back()
    // below must not run on an empty list.
    ASSERT_EQ(lines.categories().size(), 21u);
    EXPECT_EQ(lines.categories().front(), "jan/2024");
    EXPECT_EQ(lines.categories().back(), "set/2025");
    ASSERT_EQ(lines.series().size(), 10u);
    ASSERT_EQ(indicatorList(form).items().size(), 10u);
    for (int item = 0; item < 10; ++item)
        EXPECT_TRUE(indicatorList(form).checked(item));
    const auto& first = lines.series().front();
    EXPECT_EQ(first.name, indicatorList(form).items().front());
    ASSERT_TRUE(first.points.front().has_value());
    // Set once some share lies strictly between 0 and 1; a calculation that gave nothing but 0 or
    // 1 would pass the two range checks in the loop and be caught only here.
    bool between = false;
    std::size_t drawn = 0;
    for (const auto& point : first.points) {
        // An empty optional is a month without answers to this indicator. It has no share to check
        // and must be skipped before the point is dereferenced.
        if (!point)
            continue;
        ++drawn;
        EXPECT_GE(point->share, 0.0);
        EXPECT_LE(point->share, 1.0);
        between = between || (point->share > 0.0 && point->share < 1.0);
    }
    EXPECT_TRUE(between);
    // Some of the 21 months may be gaps, so the test asks for at least 15 points and not for one
    // in every month.
    EXPECT_GE(drawn, 15u);
    EXPECT_THAT(first.points.front()->text, HasSubstr(first.name + " — jan/2024: "));
    EXPECT_THAT(first.points.front()->text, HasSubstr(" favoráveis ("));
    std::int64_t surveys = 0;
    for (const auto& count : lines.counts())
        surveys += count.value;
    EXPECT_GT(surveys, 0);
    EXPECT_THAT(lines.counts().front().text, HasSubstr("jan/2024: "));
    EXPECT_THAT(lines.counts().front().text, HasSubstr(" pesquisas respondidas"));
    EXPECT_THAT(lines.note(), HasSubstr("primeira metade"));

    // Back and forth between the pages reads nothing more; a new loading reads again with the page shown.
    user.selectTab(form.pgcPadrao, form.tshPadrao);
    user.selectTab(form.pgcPadrao, trendTab(form));
    EXPECT_EQ(recorder->callsOf("GetEvolucaoPesq").size(), 1u);
    // The trend tab is still the active one, so the new loading reads the trend at once, without
    // another tab change: the second call comes from this click.
    user.click(form.sbtVerificar);
    EXPECT_EQ(recorder->callsOf("GetEvolucaoPesq").size(), 2u);
}

TEST_F(ResultTrendTest, TheListChoosesTheIndicatorsDrawnAndTheChoiceOutlivesALoading) {
    results::TfrmResultPesq& form = openOutsideThePanel();
    user.selectTab(form.pgcPadrao, trendTab(form));
    ui::CheckListBox& list = indicatorList(form);
    // Read before anything is unchecked, so the checks below compare the drawn lines with the
    // names by their position in the list.
    const auto items = list.items();
    ASSERT_EQ(items.size(), 10u);

    user.click(component<ui::Control>(form, "btnNenhumIndicador"));
    EXPECT_TRUE(chart(form).series().empty());
    // The months belong to the trend that was read and not to the choice, so the axis keeps its 21
    // entries even with no line drawn.
    EXPECT_EQ(chart(form).categories().size(), 21u);
    // Starting from nothing chosen, each toggle adds its line: 2 and 5 are drawn, and toggling 2 a
    // second time leaves 5 alone.
    user.toggleCheck(list, 2);
    user.toggleCheck(list, 5);
    EXPECT_THAT(seriesNames(chart(form)), ElementsAre(items[2], items[5]));
    user.toggleCheck(list, 2);
    EXPECT_THAT(seriesNames(chart(form)), ElementsAre(items[5]));
    EXPECT_FALSE(list.checked(2));

    user.click(form.sbtVerificar);
    EXPECT_EQ(recorder->callsOf("GetEvolucaoPesq").size(), 2u);
    // A page starts with all ten chosen, so a loading that reset the choice would bring back ten
    // lines; item 0 staying unchecked tells the two cases apart.
    EXPECT_THAT(seriesNames(chart(form)), ElementsAre(items[5]));
    EXPECT_TRUE(list.checked(5));
    EXPECT_FALSE(list.checked(0));

    user.click(component<ui::Control>(form, "btnTodosIndicadores"));
    EXPECT_EQ(chart(form).series().size(), 10u);
}

TEST_F(ResultTrendTest, AMonthWithoutAnswersIsAGapAndEnteringTheBranchEmptiesThePage) {
    results::TfrmResultPesq& form = openOutsideThePanel();
    // The first indicator answered in March and May 2025 only; April had no answered survey at all.
    const std::string indicator =
        form.cdsResultado.valueAt(1, form.cdsResultado.fieldByName("CDINSPECAO")).text();
    // Both codes are taken from the first row of the loaded counts, so the scripted trend speaks
    // of an indicator and an answer the screen already knows. The share of 100% below depends on
    // this answer counting as favourable.
    const std::string firstAnswer =
        form.cdsResultado.valueAt(1, form.cdsResultado.fieldByName("CDRESPINSPEC")).text();
    data::PacketBuilder answers({ { "MESEVENTO", data::FieldType::Text, 6 },
                                  { "CDINSPECAO", data::FieldType::Text, 10 },
                                  { "CDRESPINSPEC", data::FieldType::Text, 5 },
                                  { "QTRESPOSTA", data::FieldType::Integer, 0 } });
    answers.beginRow().addText("202503").addText(indicator).addText(firstAnswer).addInteger(3).endRow();
    answers.beginRow().addText("202505").addText(indicator).addText(firstAnswer).addInteger(1).endRow();
    // The answered surveys, 4 and 2, differ on purpose from the answer counts, 3 and 1, so the
    // check of counts() shows that they come from this packet and are not summed from the answers.
    data::PacketBuilder months(
        { { "MESEVENTO", data::FieldType::Text, 6 }, { "QTPESQUISA", data::FieldType::Integer, 0 } });
    months.beginRow().addText("202503").addInteger(4).endRow();
    months.beginRow().addText("202505").addInteger(2).endRow();
    // Scripted before the tab is selected, because selecting it makes the call. The reply holds
    // two packets in a fixed order, the answers first and the surveys by month second.
    recorder->answerNext("GetEvolucaoPesq", rpc::MethodResult::success(rpc::VariantArray {
                                                rpc::PacketVariant::fromPacket(answers.finish()),
                                                rpc::PacketVariant::fromPacket(months.finish()) }));
    user.selectTab(form.pgcPadrao, trendTab(form));

    const ui::LineChart& lines = chart(form);
    // April is in neither packet, yet it gets its place on the axis between the two months that
    // were sent.
    EXPECT_THAT(lines.categories(), ElementsAre("mar/2025", "abr/2025", "mai/2025"));
    // Every indicator keeps its line in the list; those never answered have no point at all.
    ASSERT_EQ(lines.series().size(), 10u);
    for (std::size_t other = 1; other < 10; ++other)
        for (const auto& point : lines.series()[other].points)
            EXPECT_FALSE(point.has_value());
    const auto& points = lines.series()[0].points;
    ASSERT_EQ(points.size(), 3u);
    ASSERT_TRUE(points[0].has_value());
    // All 3 answers of March are favourable, and 3 / 3 is exactly 1.0, so plain equality is enough
    // for this floating-point value.
    EXPECT_EQ(points[0]->share, 1.0);
    EXPECT_THAT(points[0]->text, HasSubstr(": 100,0% favoráveis (3 de 3)"));
    // With no answers there is nothing to divide by, so April has no point; a share of 0 would
    // wrongly read as no favourable answers. Its survey count is different: that is a real 0, with
    // a text of its own.
    EXPECT_FALSE(points[1].has_value());
    ASSERT_TRUE(points[2].has_value());
    EXPECT_EQ(lines.counts()[0].value, 4);
    EXPECT_EQ(lines.counts()[1].value, 0);
    EXPECT_EQ(lines.counts()[1].text, "abr/2025: 0 pesquisas respondidas");

    // Entering the branch code drops the loaded results, and the trend must go with them. The
    // reference taken above still names the same chart, now emptied.
    user.focus(form.medCdFilial);
    EXPECT_TRUE(lines.categories().empty());
    EXPECT_TRUE(indicatorList(form).items().empty());
}

TEST_F(ResultTrendTest, ARefusedTrendIsShownAndTheCountsStay) {
    results::TfrmResultPesq& form = openOutsideThePanel();
    // The refusal answers one call only; the next one goes through to the real server again.
    recorder->answerFailureNext("GetEvolucaoPesq", "A evolução mensal tem contagens demais.");
    user.selectTab(form.pgcPadrao, trendTab(form));
    ASSERT_FALSE(backend.messages().empty());
    EXPECT_EQ(backend.messages().back().text, "A evolução mensal tem contagens demais.");
    EXPECT_TRUE(chart(form).categories().empty());
    EXPECT_GT(form.cdsResultado.recordCount(), 0);
    // The busy animation has to end on the failure path too, not just after a successful read.
    EXPECT_FALSE(backend.busyAnimation());
    // Shown again, the page asks again.
    user.selectTab(form.pgcPadrao, form.tshPadrao);
    user.selectTab(form.pgcPadrao, trendTab(form));
    // The refused call is recorded as well: one refused and one answered make 2. A refusal
    // therefore must not mark the trend as read, or coming back to the tab would ask nothing.
    EXPECT_EQ(recorder->callsOf("GetEvolucaoPesq").size(), 2u);
    EXPECT_EQ(chart(form).series().size(), 10u);
    ASSERT_EQ(indicatorList(form).items().size(), 10u);

    // Read again and refused: neither the lines nor the list of the trend before stay.
    recorder->answerFailureNext("GetEvolucaoPesq", "Falha no banco de dados: disco cheio.");
    // This time a trend is already drawn and its tab is active, so the click reloads the counts
    // and then asks for the trend. Only the trend call is refused, which is why the counts still
    // have rows at the end.
    user.click(form.sbtVerificar);
    EXPECT_EQ(backend.messages().back().text, "Falha no banco de dados: disco cheio.");
    EXPECT_TRUE(chart(form).categories().empty());
    EXPECT_TRUE(indicatorList(form).items().empty());
    EXPECT_GT(form.cdsResultado.recordCount(), 0);
}

} // namespace
