#pragma once
// The labels of the toolkit's standard buttons (OK, Cancel, Yes, No, ...).
//
// On GTK a button with a standard identifier whose label is the standard one,
// whether given or left empty, is labelled by GTK itself, which translates the
// label for the system's locale rather than for the language chosen in the
// program: on a desktop where the chosen language's locale is not installed,
// Yes, No and Cancel stay in English. followProgramLanguage() makes GTK take
// these labels from the program's catalogues (the toolkit's "wxstd" catalogue
// holds them), so every button follows the chosen language.
namespace StockButtonLabels {

// Call once the catalogues are loaded and before buttons are created; calling
// it again does no harm.
void followProgramLanguage();

} // namespace StockButtonLabels
