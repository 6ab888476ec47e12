/*
 * Builds the demo reference data from fixed tables and one seeded generator. Only the clients are
 * drawn at random; branches, types and indicators are written out, and the scale of each indicator
 * is flattened into answer rows that carry its key. The order of rows matters beyond this code:
 * DemoQuotes picks rows by position and ranks an indicator's answers from best to worst, so
 * reordering or resizing a table changes the quotes made from it.
 */
#include "appserver/demo/DemoCatalog.h"

#include "appserver/demo/DemoRandom.h"

#include <set>
#include <string>
#include <vector>

namespace pqv::appserver {

namespace {

// Must stay well below the number of distinct names the lists can form, since clients() loops
// until it has this many. Companies have 20 x 25 = 500 possible names and are about 40% of the
// draws.
constexpr int clientCount = 320;

const std::vector<std::string> firstNames {
    "Ana",     "Beatriz", "Carlos",  "Daniela", "Eduardo",  "Fernanda", "Gabriel",  "Helena",
    "Igor",    "Juliana", "Lucas",   "Mariana", "Natália",  "Otávio",   "Patrícia", "Rafael",
    "Sabrina", "Thiago",  "Vanessa", "Wagner",  "João",     "José",     "Maria",    "Luíza",
    "Antônio", "Cláudia", "Márcio",  "Sérgio",  "Débora",   "Fábio",    "Renata",   "Rodrigo",
    "Camila",  "Marcelo", "Letícia", "André",   "Priscila", "Vinícius", "Aline",    "Júlio",
};

const std::vector<std::string> surnames {
    "Silva",   "Santos",     "Oliveira",  "Souza",   "Rodrigues", "Ferreira", "Alves",      "Pereira",
    "Lima",    "Gomes",      "Costa",     "Ribeiro", "Martins",   "Carvalho", "Almeida",    "Lopes",
    "Soares",  "Fernandes",  "Vieira",    "Barbosa", "Rocha",     "Dias",     "Nascimento", "Araújo",
    "Moreira", "Cavalcanti", "Gonçalves", "Mendes",  "Freitas",   "Teixeira", "Monteiro",   "Castro",
};

const std::vector<std::string> companyKinds {
    "Construtora",    "Metalúrgica", "Colégio",    "Clínica",      "Indústria",
    "Transportadora", "Escritório",  "Associação", "Instituto",    "Laboratório",
    "Supermercados",  "Farmácia",    "Auto Peças", "Agropecuária", "Hotel",
    "Academia",       "Igreja",      "Condomínio", "Sindicato",    "Cooperativa",
};

const std::vector<std::string> companyNames {
    "Horizonte",   "Paulista",  "Bandeirantes", "São Jorge",      "Atlântico",
    "Ipê Amarelo", "Primavera", "Boa Vista",    "Santa Clara",    "Serra Azul",
    "Nova Era",    "Aliança",   "Guanabara",    "Estrela do Sul", "Vale Verde",
    "Três Rios",   "Jequitibá", "Mantiqueira",  "Piracicaba",     "Sol Nascente",
    "Pinheiros",   "Itapuã",    "Bela Vista",   "Santa Luzia",    "Monte Alegre",
};

// Gives text and not a number, so that leading zeros count towards the length.
std::string digits(DemoRandom& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + random.below(10));
    return text;
}

// Modulo 11 check digit: weights[0] belongs to the first digit, and number needs at least as many
// decimal digits as there are weights. For the CPF digits 123456789 the weighted sum is 210 and
// 210 % 11 is 1, giving '0'; with that digit appended the second sum is 255, the rest 2, and the
// digit '9'.
char checkDigit(const std::string& number, const std::vector<int>& weights) {
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        sum += (number[i] - '0') * weights[i];
    const int rest = sum % 11;
    // A rest of 0 or 1 would give 11 or 10, which do not fit in one character, so both become 0.
    return static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
}

std::string cpf(DemoRandom& random) {
    std::string number = digits(random, 9);
    number += checkDigit(number, { 10, 9, 8, 7, 6, 5, 4, 3, 2 });
    // The second digit also covers the first, so it can only be computed once that one is
    // appended.
    number += checkDigit(number, { 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 });
    return number;
}

std::string cnpj(DemoRandom& random) {
    // The four digits after the random eight number the establishment within the company; 0001 is
    // the usual one for a head office.
    std::string number = digits(random, 8) + "0001";
    number += checkDigit(number, { 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 });
    number += checkDigit(number, { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 });
    return number;
}

// Draws candidates until clientCount of them have both a new code and a new name. The draws spent
// on a rejected candidate are not taken back, so adding, removing or moving a draw in the loop
// changes all the clients that follow.
std::vector<Client> clients(DemoRandom& random) {
    std::vector<Client> result;
    std::set<std::string> codes;
    std::set<std::string> names;
    while (static_cast<int>(result.size()) < clientCount) {
        const bool company = random.percent(40);
        const std::string code = company ? cnpj(random) : cpf(random);
        std::string name;
        if (company) {
            name = random.pick(companyKinds) + " " + random.pick(companyNames);
        } else {
            name = random.pick(firstNames) + " " + random.pick(surnames);
            if (random.percent(50))
                name += " " + random.pick(surnames);
        }
        if (codes.contains(code) || names.contains(name))
            continue;
        codes.insert(code);
        names.insert(name);
        result.push_back({ code, name });
    }
    return result;
}

// Pairs of answer code and text, best answer first. DemoQuotes relies on this order: the earlier
// an answer stands, the more often it is given, and the first half gets praise as its observation.
struct Scale {
    std::vector<std::pair<std::string, std::string>> answers;
};

const Scale quality { { { "OT", "Ótimo" }, { "BO", "Bom" }, { "RG", "Regular" }, { "RU", "Ruim" } } };
const Scale wideQuality {
    { { "EX", "Excelente" }, { "OT", "Ótimo" }, { "BO", "Bom" }, { "RG", "Regular" }, { "RU", "Ruim" } }
};
const Scale satisfaction { { { "MS", "Muito satisfeito" },
                             { "SA", "Satisfeito" },
                             { "IN", "Indiferente" },
                             { "IS", "Insatisfeito" },
                             { "MI", "Muito insatisfeito" },
                             { "NA", "Não se aplica" } } };
const Scale adequacy { { { "AD", "Adequada" }, { "PA", "Parcialmente adequada" }, { "ID", "Inadequada" } } };
const Scale yesNo { { { "S", "Sim" }, { "T", "Talvez" }, { "N", "Não" } } };

struct IndicatorDefinition {
    const char* key;
    const char* treeCode;
    const char* text;
    double rangeStart;
    // A reference, so the scale must outlive the static definitions; the namespace-level constants
    // above do, a temporary would not. Several indicators share one scale.
    const Scale& scale;
};

// The position in this table decides which indicators score lower: DemoQuotes flattens the weights
// at indexes 2, 5 and 8, here 1003, 2003 and 3002.
const std::vector<IndicatorDefinition>& indicatorDefinitions() {
    static const std::vector<IndicatorDefinition> definitions {
        { "1001", "01.01.01", "Cordialidade da equipe de atendimento", 3, quality },
        { "1002", "01.01.02", "Pontualidade na montagem e no início do serviço", 3, quality },
        { "1003", "01.02.01", "Apresentação e uniforme dos garçons", 2, adequacy },
        { "2001", "02.01.01", "Sabor dos pratos servidos", 4, wideQuality },
        { "2002", "02.01.02", "Temperatura dos alimentos na hora de servir", 3, quality },
        { "2003", "02.01.03", "Variedade do cardápio", 3, quality },
        { "2004", "02.02.01", "Qualidade e reposição das bebidas", 3, quality },
        { "3001", "03.01.01", "Decoração e montagem das mesas", 5, satisfaction },
        { "3002", "03.01.02", "Limpeza do salão e dos banheiros", 3, quality },
        { "4001", "04.01.01", "Recomendaria nossos serviços a amigos e familiares?", 1, yesNo },
    };
    return definitions;
}

} // namespace

Catalog DemoCatalog::generate(std::uint64_t seed) {
    DemoRandom random(seed);
    Catalog catalog;
    catalog.branches = {
        { "0001", "Matriz - São Paulo" },    { "0002", "Filial Campinas" },       { "0003", "Filial Santos" },
        { "0004", "Filial Rio de Janeiro" }, { "0005", "Filial Belo Horizonte" },
    };
    // The only use of the generator, so editing the written-out tables leaves the clients of a
    // given seed unchanged.
    catalog.clients = clients(random);
    catalog.serviceTypes = {
        { "001", "Buffet completo" }, { "002", "Coquetel volante" },  { "003", "Coffee break" },
        { "004", "Churrasco" },       { "005", "Jantar à francesa" }, { "006", "Almoço executivo" },
        { "007", "Finger food" },     { "008", "Open bar" },
    };
    // Two-character codes: the host's lookup of event types shows two characters.
    catalog.eventTypes = {
        { "01", "Casamento" },
        { "02", "Aniversário" },
        { "03", "Formatura" },
        { "04", "Confraternização" },
        { "05", "Bodas" },
        { "06", "Batizado" },
        { "07", "Evento corporativo" },
        { "08", "Chá de bebê" },
        { "09", "Festa de 15 anos" },
        { "10", "Coquetel de lançamento" },
    };
    // Answer rows are appended indicator by indicator in scale order, which keeps the answers of
    // one key together and ranked; the ten definitions give 41 rows.
    for (const auto& definition : indicatorDefinitions()) {
        catalog.indicators.push_back(
            { definition.key, definition.treeCode, definition.text, definition.rangeStart });
        for (const auto& [code, text] : definition.scale.answers)
            catalog.allowedAnswers.push_back({ definition.key, code, text });
    }
    return catalog;
}

} // namespace pqv::appserver
