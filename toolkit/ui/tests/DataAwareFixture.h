/*
 * Builds a form with a three-row data set and a focused grid, so that tests of data-bound controls
 * start from one known state. The constructor defines the fields, loads a packet with matching
 * columns, binds the grid, shows the form and only then attaches handlers that append events to
 * trace. A test that assigns one of those handlers itself replaces the recording for that event.
 */
#pragma once

#include "UiFixture.h"

#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/data/PacketBuilder.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/Edit.h"

namespace pqv::ui::test {

// A survey-like sheet of three indicators in a grid on a shown form, with a trace of the data set's
// events ("BeforeEdit", "DC:NMRESPINSPEC" for a field's data change).
class DataAwareFixture : public UiFixture {
protected:
    // Declared before source, which takes its address; members are built in this order and
    // destroyed in reverse.
    data::DataSet sheet { "cdsPesqSatisf" };
    data::DataSource source { &sheet };
    Form& form = app.createForm<Form>("frmPesquisa");
    DBGrid& grid = form.create<DBGrid>("dbgPesquisa");
    Edit& outside = form.create<Edit>("edtFora");

    DataAwareFixture() {
        sheet.addField("CDINSPECAO", data::FieldType::Text, 4);
        sheet.addField("NMINSPECAO", data::FieldType::Text, 40);
        sheet.addField("NMRESPINSPEC", data::FieldType::Text, 20);
        sheet.addField("TXRESPINSAUD", data::FieldType::Text, 200);
        // Repeats the names, types and sizes of the fields added above, so the two lists have to
        // be changed together.
        data::PacketBuilder builder({ { "CDINSPECAO", data::FieldType::Text, 4 },
                                      { "NMINSPECAO", data::FieldType::Text, 40 },
                                      { "NMRESPINSPEC", data::FieldType::Text, 20 },
                                      { "TXRESPINSAUD", data::FieldType::Text, 200 } });
        builder.appendRow({ "0001", "Pontualidade", "Bom", "" });
        builder.appendRow({ "0002", "Cardápio", "", "" });
        builder.appendRow({ "0003", "Atendimento", "Ótimo", "sem queixas" });
        sheet.setData(builder.finish());

        grid.setParent(&form);
        grid.setDataSource(&source);
        grid.addColumn("CDINSPECAO").setTitle("Código");
        GridColumn& description = grid.addColumn("NMINSPECAO");
        description.setTitle("Descrição do Indicador");
        description.setReadOnly(true);
        GridColumn& answer = grid.addColumn("NMRESPINSPEC");
        answer.setTitle("Avaliação");
        answer.setPickList({ "Ruim", "Bom", "Ótimo" });
        outside.setParent(&form);
        app.dispatch([&] { form.show(); });
        user.focus(grid);
        // Attached last, so the loading, binding and showing above add nothing to trace through
        // these handlers.
        traceDataSet();
    }

    void traceDataSet() {
        // Keeps only the pointer to the name, which is enough because the calls below pass string
        // literals.
        auto record = [this](const char* name) {
            return [this, name](data::DataSet&) {
                trace.push_back(name);
            };
        };
        sheet.beforeEdit = record("BeforeEdit");
        sheet.afterEdit = record("AfterEdit");
        sheet.beforeInsert = record("BeforeInsert");
        sheet.afterInsert = record("AfterInsert");
        sheet.beforePost = record("BeforePost");
        sheet.afterPost = record("AfterPost");
        sheet.beforeCancel = record("BeforeCancel");
        sheet.afterCancel = record("AfterCancel");
        sheet.beforeDelete = record("BeforeDelete");
        sheet.afterDelete = record("AfterDelete");
        sheet.beforeScroll = record("BeforeScroll");
        sheet.afterScroll = record("AfterScroll");
        // Notices that carry no field are dropped, so traces hold only changes tied to one field.
        source.onDataChange = [this](data::DataSource&, data::Field* field) {
            if (field)
                trace.push_back("DC:" + field->fieldName());
        };
    }

    // Column 2 is the third one added, NMRESPINSPEC; a column inserted before it would shift the
    // index.
    std::string answerAt(int row) const { return grid.cellText(row, 2); }
};

} // namespace pqv::ui::test
