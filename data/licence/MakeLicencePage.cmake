# Writes a help page that shows the licence: the page's frame (TEMPLATE) around the text of
# LICENCE escaped for HTML, to OUTPUT.
#   cmake -DTEMPLATE=... -DLICENCE=... -DOUTPUT=... -P MakeLicencePage.cmake
file(READ ${LICENCE} KVIRTA_LICENCE_TEXT)
string(REPLACE "&" "&amp;" KVIRTA_LICENCE_TEXT "${KVIRTA_LICENCE_TEXT}")
string(REPLACE "<" "&lt;" KVIRTA_LICENCE_TEXT "${KVIRTA_LICENCE_TEXT}")
string(REPLACE ">" "&gt;" KVIRTA_LICENCE_TEXT "${KVIRTA_LICENCE_TEXT}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
