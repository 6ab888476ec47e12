#pragma once

#include "filter/CriaFiltroPesqSatisf.h"
#include "filter/TfrmFiltroPesqSatisf.h"
#include "module/Filtro.h"
#include "module/UnitState.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/UserInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pqv::filter::test {

// The filter dialog over a filter record and a unit state of the test's own, on the headless backend.
class FilterDialogFixture : public testing::Test {
protected:
    ui::HeadlessBackend backend;
    ui::Application app { backend };
    ui::UserInput user { app };
    module::TFiltro filtro;
    module::FilterUnitState unit;

    // Opens the dialog; `steps` run inside it and must close it. Returns the outcome.
    int runDialog(std::function<void(TfrmFiltroPesqSatisf&)> steps) {
        backend.queueModal([steps](ui::Form& form) { steps(static_cast<TfrmFiltroPesqSatisf&>(form)); });
        int outcome = -1;
        app.dispatch([&] { outcome = CriaFiltroPesqSatisf(filtro, unit); });
        app.processReleases();
        return outcome;
    }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : backend.messages())
            texts.push_back(message.text);
        return texts;
    }

    static std::string focusedName(const TfrmFiltroPesqSatisf& dialog) {
        return dialog.activeControl() ? dialog.activeControl()->name() : std::string();
    }
};

// Field by field, so that a failing comparison says which field differs.
inline void expectSameFilter(const module::TFiltro& actual, const module::TFiltro& expected) {
    EXPECT_EQ(actual.NrOrcamento.Todos, expected.NrOrcamento.Todos);
    EXPECT_EQ(actual.NrOrcamento.De, expected.NrOrcamento.De);
    EXPECT_EQ(actual.NrOrcamento.Ate, expected.NrOrcamento.Ate);
    for (auto member : { &module::TFiltro::Cliente, &module::TFiltro::Servico, &module::TFiltro::Evento }) {
        EXPECT_EQ((actual.*member).Todos, (expected.*member).Todos);
        EXPECT_EQ((actual.*member).Lista, (expected.*member).Lista);
    }
    EXPECT_EQ(actual.DtTodas, expected.DtTodas);
    EXPECT_DOUBLE_EQ(actual.DtIni, expected.DtIni);
    EXPECT_DOUBLE_EQ(actual.DtFim, expected.DtFim);
    EXPECT_EQ(actual.Pendente, expected.Pendente);
    EXPECT_EQ(actual.Fechada, expected.Fechada);
    EXPECT_EQ(actual.Concluida, expected.Concluida);
    EXPECT_EQ(actual.CdFilial, expected.CdFilial);
}

// The record as the survey form's creation leaves it: no list restriction, pending surveys only.
inline module::TFiltro surveyDefaults() {
    module::TFiltro filtro;
    filtro.Cliente = { true, "" };
    filtro.Servico = { true, "" };
    filtro.Evento = { true, "" };
    filtro.Pendente = true;
    filtro.Fechada = false;
    return filtro;
}

} // namespace pqv::filter::test
