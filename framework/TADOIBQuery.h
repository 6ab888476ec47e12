#pragma once

#include "framework/QueryParameter.h"
#include "toolkit/data/DataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace pqv::framework {

class LocalDatabase;
struct QueryResult;

// A read-only query on the host's local database: a SELECT statement with named parameters, whose rows
// become the rows of this data set, so that grids, lookup buttons and pickers show them like any other
// data set. The set itself is read-only.
//
// Setting the statement finds its parameters (":NAME") and closes the query. open() runs the statement
// when the query is closed and does nothing when it is open: it refuses anything but one SELECT
// statement, and a parameter without a value; every parameter is bound by the database, never pasted
// into the text. Declared fields (addField before the first open) give the columns of the same name
// their type, size and labels; other columns take the type declared for them in the table ("CHAR(4)" a
// fixed text of 4, "VARCHAR(30)" a text of 30, "INTEGER", "REAL", "DATE"...). A text longer than its
// field or its column's declared width widens the field, so that it is shown whole.
//
// The query runs on its own connection when one is set, else on the host's (LocalDatabase::hostDatabase).
class TADOIBQuery : public data::DataSet {
public:
    explicit TADOIBQuery(std::string name = {});
    ~TADOIBQuery();

    const std::string& sql() const { return m_sql; }
    void setSql(std::string sql);
    // The statement as lines, joined by line breaks.
    void setSql(const std::vector<std::string>& lines);

    const std::vector<QueryParameter>& params() const { return m_params; }
    // The parameter of that name (letter case ignored). Raises LocalDatabaseError when there is none.
    QueryParameter& paramByName(std::string_view name);

    LocalDatabase* database() const { return m_database; }
    void setDatabase(LocalDatabase* database) { m_database = database; }

    // Runs the statement and loads its rows (see above). Raises LocalDatabaseError, leaving the query
    // closed, when the statement is refused or the database fails.
    void open();
    void setActive(bool active);

    // Opens any data set as its kind opens: a query runs its statement, another set opens with its
    // declared fields. For code that holds a query only as a data set (a data source's set).
    static void openDataSet(data::DataSet& dataSet);
    // The query that is this data set, or null when it is another kind of set.
    static TADOIBQuery* fromDataSet(data::DataSet& dataSet);

private:
    std::string queryLabel() const;
    data::Packet buildPacket(const QueryResult& result);

    std::string m_sql;
    std::vector<QueryParameter> m_params;
    LocalDatabase* m_database = nullptr;
};

} // namespace pqv::framework
