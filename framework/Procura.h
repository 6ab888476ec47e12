#pragma once

namespace pqv::data {
class DataSet;
}

namespace pqv::framework {

// Lets the user find a row of the data set in the search dialog (TfrmProcura); when the user confirms a
// row found, the data set moves to it (one move, with its scroll events). A cancelled search leaves the
// data set where it was. A closed or empty data set has nothing to find: the search does not open.
void Procura(data::DataSet& dataSet);

} // namespace pqv::framework
