# The operator's addresses and request codes. The defaults point at the local
# operator sandbox (sandbox/), so a fresh build talks to nothing outside this
# machine. Point them at a real operator with -D at configure time.
set(KESTROVIA_PROVISIONING_URL "http://127.0.0.1:18080" CACHE STRING "Provisioning service address")
set(KESTROVIA_WEBSERVICE_URL "http://127.0.0.1:18081" CACHE STRING "Operator web service address")
set(KESTROVIA_OPERATOR_CODE "kestrovi" CACHE STRING "8-letter operator code of the provisioning request")
set(KESTROVIA_BALANCE_CODE "balancer" CACHE STRING "8-letter request code of the balance query")

configure_file(${CMAKE_CURRENT_LIST_DIR}/Deployment.h.in ${CMAKE_BINARY_DIR}/generated/Deployment.h @ONLY)
