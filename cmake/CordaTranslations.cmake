# Message catalogue "zormsgs".
#
# Translations are kept as one .po file per component and language in
# po/<lang>/*.po so that work on separate parts of the program never edits the
# same file. At build time the fragments of a language are merged (msgcat
# --use-first) and compiled (msgfmt --check) into
# stage/Translation/<lang>/LC_MESSAGES/zormsgs.mo, where the application looks
# for them. The template zormsgs.pot is extracted from the sources by xgettext
# with the toolkit's keywords.
find_program(XGETTEXT_EXECUTABLE xgettext REQUIRED)
find_program(MSGCAT_EXECUTABLE msgcat REQUIRED)
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
find_program(MSGCMP_EXECUTABLE msgcmp REQUIRED)

set(CORDA_LANGUAGES de fr)
