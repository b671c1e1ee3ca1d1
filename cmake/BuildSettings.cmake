# Checks the build settings and writes them into a generated header.
if(NOT KIVO_WEB_ORIGIN MATCHES "^https://[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*$")
  message(FATAL_ERROR
    "KIVO_WEB_ORIGIN must be an https origin: \"https://\" and a lower-case host, "
    "with no path, port, user, password or trailing slash (got \"${KIVO_WEB_ORIGIN}\").")
endif()
if(NOT KIVO_CHANGE_MARKER MATCHES "^[A-Za-z0-9._~-]+$")
  message(FATAL_ERROR
    "KIVO_CHANGE_MARKER must be a non-empty token of letters, digits and \"._~-\" "
    "(got \"${KIVO_CHANGE_MARKER}\").")
endif()
if(NOT KIVO_APP_ID STREQUAL "" AND
   NOT KIVO_APP_ID MATCHES "^[A-Za-z_][A-Za-z0-9_-]*(\\.[A-Za-z_][A-Za-z0-9_-]*)+$")
  message(FATAL_ERROR
    "KIVO_APP_ID must be empty or a reverse-DNS name of letters, digits, \"_\" and \"-\" "
    "such as com.pelorin.desktop (got \"${KIVO_APP_ID}\").")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildSettings.h.in
               ${PROJECT_BINARY_DIR}/generated/BuildSettings.h @ONLY)
