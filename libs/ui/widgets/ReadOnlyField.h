#pragma once
// A text field the user reads and may copy from but not change: GTK would
// still draw a blinking text cursor in it once it has the focus, which tells
// the user to type. The field keeps its focus and selection, without the cursor.

class wxTextCtrl;

namespace ReadOnlyField {

void hideCursor(wxTextCtrl* field);

// Whether the field draws its text cursor (for the tests).
bool showsCursor(const wxTextCtrl* field);

} // namespace ReadOnlyField
