# Run at install time: the launcher names the installed program by its full
# path, so it starts where the prefix's bin/ is not on the desktop's PATH
# (~/.local on a fresh account). Only now is the prefix known (cmake --install
# --prefix names its own); DESTDIR is where the files go, not where they run.
# Expects launcher_template and launcher_output.
set(program "${CMAKE_INSTALL_PREFIX}/bin/brindlecot")
# The Desktop Entry rules for Exec: an argument holding a reserved character
# is quoted whole, with " ` $ \ escaped by a backslash inside the quotes; "%"
# is written "%%"; and the value's own escapes (\\ \n \t \r) come on top.
if(program MATCHES "[ \t\n\"'\\\\<>~|&;$*?#`()]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
string(REPLACE "%" "%%" program "${program}")
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "\n" "\\n" program "${program}")
string(REPLACE "\t" "\\t" program "${program}")
string(REPLACE "\r" "\\r" program "${program}")
set(launcher_exec "${program}")
configure_file("${launcher_template}" "${launcher_output}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${launcher_output}")
