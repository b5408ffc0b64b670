# Writes the man page of Zandrel from its own --help, so that the two never differ:
#   cmake -DPROGRAM=… -DVERSION=… -DOUTPUT=… -P manpage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed
                ENCODING UTF-8)
if(failed)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${failed}")
endif()
# roff reads a line that starts with a dot or a quote as a request, and a backslash as an escape.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "${help}")
# The usage line is the synopsis; the rest is the description. (A REGEX REPLACE anchored with ^
# would match again after each line it removed.)
string(FIND "${help}" "\n" usageEnd)
math(EXPR bodyStart "${usageEnd} + 1")
string(SUBSTRING "${help}" ${bodyStart} -1 body)
string(TIMESTAMP year "%Y" UTC)
file(WRITE ${OUTPUT}
".TH ZANDREL 1 \"${year}\" \"Zandrel ${VERSION}\" \"Comandos do usuário\"\n"
".SH NOME\n"
"Zandrel \\- portaria eletrônica: visitantes com foto, saídas, operadores e auditoria\n"
".SH SINOPSE\n"
".B Zandrel\n"
"[\\fIopção\\fR]\n"
".SH DESCRIÇÃO\n"
".nf\n"
"${body}"
".fi\n"
".SH VEJA TAMBÉM\n"
".BR Lumiq (1),\n"
".BR psql (1)\n")
