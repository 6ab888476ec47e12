/*
 * Builds a fixed catalog, six quotes and their answers, and writes them to a store through load.
 * The three parts refer to each other by code, so a code changed in one must be changed in the
 * others and in the tests that expect it. The operators "ANA" and "BETO" appear in the answers
 * only as codes; load does not save them as operators.
 */
#include "appserver/tests/support/SurveyFixture.h"

namespace pqv::appserver::testing {

Catalog SurveyFixture::catalog() {
    Catalog catalog;
    catalog.branches = { { "0001", "Matriz São Paulo" }, { "0002", "Filial Campinas" } };
    catalog.clients = { { "C01", "Buffet Estrela" },
                        { "C02", "Maria José Eventos" },
                        { "C03", "Cia. das Festas" } };
    catalog.serviceTypes = { { "001", "Buffet completo" }, { "002", "Coquetel volante" } };
    catalog.eventTypes = { { "01", "Casamento" }, { "02", "Formatura" } };
    // I3 stands before I2 although its tree code is higher, so insertion order differs from
    // tree-code order and a missing sort shows.
    catalog.indicators = { { "I1", "01.01.01", "Pontualidade da equipe", 1.5 },
                           { "I3", "02.01.01", "Nota geral do evento", 3 },
                           { "I2", "01.01.02", "Recomendaria nossos serviços?", 0 } };
    // The order within an indicator matters: SI, NA, TV is not alphabetical, and I3 runs from 5
    // down to 1.
    catalog.allowedAnswers = {
        { "I1", "OT", "Ótimo" }, { "I1", "BO", "Bom" },    { "I1", "RU", "Ruim" }, { "I2", "SI", "Sim" },
        { "I2", "NA", "Não" },   { "I2", "TV", "Talvez" }, { "I3", "5", "Cinco" }, { "I3", "4", "Quatro" },
        { "I3", "3", "Três" },   { "I3", "2", "Dois" },    { "I3", "1", "Um" },
    };
    return catalog;
}

std::vector<Quote> SurveyFixture::quotes() {
    using S = SurveyStatus;
    // Number 2024000001 exists in both branches, so a quote is identified only by branch and
    // number together. The dates 20241231 and 20250101 lie on either side of a year's end.
    return {
        { "0001", "2024000001", "01", "20240310", "01", "001", "C01", "A", S::NotStarted },
        { "0001", "2024000002", "01", "20240615", "01", "002", "C02", "A", S::Pending },
        { "0001", "2024000003", "01", "20240920", "02", "001", "C01", "F", S::Closed },
        { "0001", "2024000004", "01", "20241231", "02", "002", "C03", "F", S::Concluded },
        { "0001", "2024000005", "02", "20250101", "01", "001", "C02", "A", S::Pending },
        { "0002", "2024000001", "01", "20240310", "01", "001", "C01", "A", S::Pending },
    };
}

std::vector<RecordedAnswer> SurveyFixture::answers() {
    const std::string at = "2025-01-02 10:00:00";
    std::vector<RecordedAnswer> answers {
        { "0001", "2024000002", "I1", "BO", "Equipe chegou 10 minutos antes", "ANA", at },
        { "0002", "2024000001", "I2", "SI", "", "BETO", at },
    };
    // Three quotes with three answers each, plus the two above, make 11 answers. Quote 2024000005
    // is fully answered yet still pending.
    for (const char* number : { "2024000003", "2024000004", "2024000005" }) {
        answers.push_back({ "0001", number, "I1", "OT", "", "ANA", at });
        answers.push_back({ "0001", number, "I2", "SI", "", "ANA", at });
        answers.push_back({ "0001", number, "I3", "4", "", "ANA", at });
    }
    return answers;
}

void SurveyFixture::load(Store& store) {
    // The catalog goes in first because the quotes and answers refer to its codes.
    store.insertCatalog(catalog());
    store.insertQuotes(quotes(), answers());
}

} // namespace pqv::appserver::testing
