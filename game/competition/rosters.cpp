// The rosters of the four rounds: the rivals a round's introduction screen draws from, in
// fixed-size records. Every name is our own, and none stands in two rosters.
#include "game/competition/rosters.h"

// A local rink's regionals.
const char roster_regionals[roster_regionals_size][roster_name_max] = {
    "JENNA MCCORQUODALE", "PAIGE ELLERBROOK",    "MARISOL QUINTANAR",  "BRIANNA HOLTKAMPER",
    "TESSA VANDERMOLEN",  "CORINNE LAFRAMBOISE", "SHELBY DRUMMONDSON", "ALLIE PETRAKOPOULOS",
    "HALEY WINTERBOURNE", "DANIELA FERRANTINO",  "KIRSTEN OSTERGAARD", "MAEVE TIERNACHAN",
    "LUCIA ARRIBALZAGA",  "ROBYN CASTLEFORTH",
};

// The sectionals draw skaters from further afield.
const char roster_sectionals[roster_sectionals_size][roster_name_max] = {
    "ANOUK DEVERGNIES", "SVEA LINDQVARN",    "MIREILLE BONPASTEUR", "HANNELORE KRESSBACH",
    "PETRA HOLUBKOVA",  "ILONA SZEPVOLGYI",  "KATRIN AALTOMAA",     "ZOFIA WIERZBOWSKA",
    "NOEMI BRUSADELLI", "INGRID HALVORSRUD", "LIVIA DRAGOMIRESCU",  "TAMSIN POLWHELE",
    "ELODIE SARRAZAC",  "MARTINA ECHEVARNE", "BIRGIT SONNLEITNER",
};

const char roster_nationals[roster_nationals_size][roster_name_max] = {
    "CASSIDY WHITLOCKE",   "AUBREY KENNISTON",     "SIENNA MARCHBANKS",   "JOCELYN THIBODEAUX",
    "MALLORY STRATHEARN",  "GENEVIEVE DESROCHERS", "REAGAN HOLLINGWORTH", "DELANEY CROMARTIE",
    "EMIKO HARGREAVES",    "LILIANA BOUCHERVILLE", "SAVANNAH ADEYEMI",    "KENDALL FARQUHARSON",
    "MADELEINE ROCHEFORT", "ISABELLA VANTONGEREN", "HARPER LINDENWOOD",
};

// The world championship: skaters of many nations.
const char roster_worlds[roster_worlds_size][roster_name_max] = {
    "ANASTASIYA KORZHENEVA", "YULIANA BELOZERTSEVA", "DARYNA HORBATIUK",   "AYANE HOSHIKAWA",
    "RINKA TSUBOUCHI",       "MINSEO KWAK",          "XINYI ZHUANG",       "ELISE VANHOUTTE",
    "MARGAUX DESJARDINS",    "GIULIA SPADAFORA",     "LEONIE HARTENSTEIN", "SANNA KORPIVAARA",
    "ASTRID NORDENFALK",     "TEREZA MALINSKA",      "ANIKO RAJKAI",       "MARIT SOLHEIMSEN",
    "ELIF KARADENIZ",        "ELENE MACHAVARIANI",   "AIGERIM TULEGENOVA", "SKYE KENDRIGAN",
    "LAURA ESPINHEIRA",      "AMELIE GAUVREAU",      "KRISTIINA PAJUSTE",
};
