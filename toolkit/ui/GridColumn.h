#pragma once

#include <string>
#include <vector>

namespace pqv::data {
class Field;
}

namespace pqv::ui {

class DBGrid;

// A column of a data-aware grid: the field it shows, its title and width, whether it is shown and
// editable, and its pick list (the entries offered in a drop-down when its cell is edited).
class GridColumn {
public:
    explicit GridColumn(DBGrid& grid)
        : m_grid(&grid) {}
    GridColumn(const GridColumn&) = delete;
    GridColumn& operator=(const GridColumn&) = delete;

    DBGrid& grid() const { return *m_grid; }
    int index() const;

    const std::string& fieldName() const { return m_fieldName; }
    void setFieldName(std::string name);
    // The field of that name in the grid's data set, or null.
    data::Field* field() const;
    // The title shown: the column's own, else the field's label, else the field name.
    std::string title() const;
    void setTitle(std::string title);
    int width() const { return m_width; }
    void setWidth(int width);
    // The width in pixels of a column that shows this many characters.
    static int widthForCharacters(int characters) { return characters * 7 + 4; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);

    const std::vector<std::string>& pickList() const { return m_pickList; }
    void setPickList(std::vector<std::string> items);
    void addPickItem(std::string item);
    void clearPickList();

private:
    void changedItems() const;

    DBGrid* m_grid;
    std::string m_fieldName;
    std::string m_title;
    int m_width = 64;
    bool m_readOnly = false;
    bool m_visible = true;
    std::vector<std::string> m_pickList;
};

} // namespace pqv::ui
