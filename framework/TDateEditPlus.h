#pragma once

#include "toolkit/ui/Color.h"
#include "toolkit/ui/MaskEdit.h"

#include <optional>
#include <string>
#include <vector>

namespace pqv::framework {

// A masked edit for a date typed as dd/mm/yyyy (the mask "!99/99/9999;1;_": the slashes stand, blanks
// show as "_").
//
// text() is "dd/mm/yyyy" as typed, with blanks in the positions not typed, and the empty text while
// nothing is typed, so that an empty edit reads blank. Dates are day counts (day 0 is 30/12/1899, the
// time of day the fraction); the zero date is the empty edit. While the text holds a valid date it is
// drawn in the valid-date colour, and weekdayText() names its day of the week.
class TDateEditPlus : public ui::MaskEdit {
public:
    TDateEditPlus();

    std::string text() const override;

    // The date typed; 0 when the edit is empty. Raises InvalidDateError when the text is not a date.
    double GetDate() const;
    // Shows the date (0: empties the edit). Without keepTime the time of day is dropped.
    void SetDate(double days);
    // Checks the typed text: an empty edit or a valid date passes; anything else (an impossible date such
    // as 31/02/2024, or a date typed in part) moves the focus here when it can and raises
    // InvalidDateError "<text> não é uma data válida.".
    void CheckValidDate();
    // True when the text is a complete, possible date.
    bool hasValidDate() const { return typedDate().has_value(); }

    ui::Color validDateColor() const { return m_validDateColor; }
    void setValidDateColor(ui::Color color);
    // Names of the days of the week, Sunday first.
    const std::vector<std::string>& weekdayNames() const { return m_weekdayNames; }
    void setWeekdayNames(std::vector<std::string> names);
    // The name of the typed date's day of the week; empty when there is no valid date or no name.
    std::string weekdayText() const;
    // Whether SetDate keeps the time of day for GetDate to give back.
    bool keepTime() const { return m_keepTime; }
    void setKeepTime(bool keep) { m_keepTime = keep; }

private:
    // The day count of the text, when it is a complete, possible date.
    std::optional<int> typedDate() const;
    void updateColor();

    ui::Color m_validDateColor = ui::colors::Default;
    std::vector<std::string> m_weekdayNames;
    bool m_keepTime = false;
    double m_timeOfDay = 0.0;
};

} // namespace pqv::framework
