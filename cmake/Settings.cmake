# Build-time settings of the system. Each value can be changed with -D at configure time;
# the application and the tests can override them again at start (see core/Settings.h).
set(PARVELA_SITE_ROOT "https://www.parvela.com" CACHE STRING "Content site root (https, no trailing slash)")
set(PARVELA_ACCOUNT_AUTH_PREFIX "https://account.parvela.com/users/auth/" CACHE STRING "Account site sign-in prefix for other services")
set(PARVELA_ACCOUNT_SITE_HOST "account.parvela.com" CACHE STRING "Account site host name")
set(PARVELA_API_BASE "http://api.parvela.com/" CACHE STRING "API server base address (http, ending in /)")
set(PARVELA_WECHAT_API_HOST "api.weixin.qq.com" CACHE STRING "WeChat open-platform web API host")
set(PARVELA_APP_STORE_WEB_HOST "itunes.apple.com" CACHE STRING "App store web host")
set(PARVELA_BETA_DISTRIBUTION_HOST "fir.im" CACHE STRING "Beta distribution host")
set(PARVELA_ALIPAY_LOGIN_HOST "mapi.alipay.com" CACHE STRING "Alipay login host")
set(PARVELA_PASSPORT_LOGIN_HOST "passport.parvela.com" CACHE STRING "Passport login host")
set(PARVELA_WECHAT_APP_ID "wx0000000000000000" CACHE STRING "WeChat application id (wx and 16 hex digits)")
# Placeholders of the right form; real deployments pass their own values here or in the
# environment (PARVELA_WECHAT_APP_SECRET, PARVELA_ANALYTICS_APP_KEY) at run time.
set(PARVELA_WECHAT_APP_SECRET "00000000000000000000000000000000" CACHE STRING "WeChat application secret (32 hex digits)")
set(PARVELA_ANALYTICS_APP_KEY "000000000000000000000000" CACHE STRING "Analytics application key (24 hex digits)")
set(PARVELA_KEYCHAIN_SERVICE "com.parvela.Parvela" CACHE STRING "Keychain service name (reverse DNS)")

configure_file(${PROJECT_SOURCE_DIR}/cmake/PVBuildSettings.h.in
               ${PROJECT_BINARY_DIR}/generated/PVBuildSettings.h @ONLY)

# The application bundle the programs read (Bundle): the source's resources, linked, and
# an Info.plist whose WeChat return scheme is this build's application id, as the desktop
# entry's is.
set(PARVELA_BUNDLE_DIR ${PROJECT_BINARY_DIR}/resources)
configure_file(${PROJECT_SOURCE_DIR}/resources/Info.plist.in ${PARVELA_BUNDLE_DIR}/Info.plist @ONLY)
file(GLOB parvela_resources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/resources ${PROJECT_SOURCE_DIR}/resources/*)
list(REMOVE_ITEM parvela_resources Info.plist.in)
foreach(entry IN LISTS parvela_resources)
  if(NOT IS_SYMLINK ${PARVELA_BUNDLE_DIR}/${entry})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/resources/${entry} ${PARVELA_BUNDLE_DIR}/${entry} SYMBOLIC)
  endif()
endforeach()
