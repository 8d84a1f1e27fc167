# The operator's addresses and request codes. The defaults point at the local
# operator sandbox (sandbox/), so a fresh build talks to nothing outside this
# machine. Point them at a real operator with -D at configure time.
set(KESTROVIA_PROVISIONING_URL "http://127.0.0.1:18080" CACHE STRING "Provisioning service address")
set(KESTROVIA_WEBSERVICE_URL "http://127.0.0.1:18081" CACHE STRING "Operator web service address")
set(KESTROVIA_OPERATOR_CODE "kestrovi" CACHE STRING "8-letter operator code of the provisioning request")
set(KESTROVIA_BALANCE_CODE "balancer" CACHE STRING "8-letter request code of the balance query")
# The CA whose certificates the engine trusts for SIP over TLS, besides the
# system's CA store. The default is the one the sandbox generates when it
# starts from this build folder; empty trusts the system's store alone.
# KESTROVIA_SIP_CA_FILE in the environment overrides it (tests, sandbox).
set(KESTROVIA_SIP_CA_FILE "${CMAKE_BINARY_DIR}/sandbox/tls/ca.pem" CACHE FILEPATH
  "CA file trusted for SIP over TLS besides the system's store")

configure_file(${CMAKE_CURRENT_LIST_DIR}/Deployment.h.in ${CMAKE_BINARY_DIR}/generated/Deployment.h @ONLY)
