# Runs at install time, when the final prefix is known: writes the desktop entry with the
# installed program's path in its Exec key, quoted and escaped as the Desktop Entry rules ask,
# where it is installed (nothing in the build tree), and records it with the installed files.
# In: KIVO_ENTRY_TEMPLATE, KIVO_PROGRAM (absolute), KIVO_ENTRY (the installed file).
set(exec "${KIVO_PROGRAM}")
if(NOT exec MATCHES "^[A-Za-z0-9/._+-]+$")
  # Inside double quotes ", `, $ and \ take a backslash and % is doubled; then the key
  # file's own escape doubles every backslash.
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(exec "\"${exec}\"")
  string(REPLACE "\\" "\\\\" exec "${exec}")
endif()
set(KIVO_DESKTOP_EXEC "${exec}")
message(STATUS "Installing: ${KIVO_ENTRY}")
configure_file("${KIVO_ENTRY_TEMPLATE}" "${KIVO_ENTRY}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${KIVO_ENTRY}")
