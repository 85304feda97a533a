# The native sources the phone build makes from source, each pinned by file and
# SHA-256. They are Debian 12's source packages of the very versions the desktop
# build links (SDL 2.26.5, SQLite 3.40.1, curl 7.88.1, Dear ImGui 1.86, json 3.11.2,
# glm 0.9.9.8, stb of 2022-09-08), and mbedTLS 2.28.3 for curl's TLS. The
# checksums were computed from the downloaded files and match the ones in Debian's
# signed .dsc files. Where Debian carries fixes (curl's and SQLite's security
# patches), its patch set is pinned too and applied in its own order, so the phone
# runs the code the desktop runs.
set(GR_DEBIAN_POOL https://deb.debian.org/debian/pool/main)

set(GR_SDL2_VERSION 2.26.5)
set(GR_SDL2_URL ${GR_DEBIAN_POOL}/libs/libsdl2/libsdl2_${GR_SDL2_VERSION}+dfsg.orig.tar.gz)
set(GR_SDL2_SHA256 b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3)
# Debian's SDL leaves out android-project/, SDL's Java activity, which the APK
# needs at the same version. It comes from SDL's own release, which these machines
# cannot reach: its checksum is left to whoever builds the APK (README, "The phone").
set(GR_SDL2_JAVA_URL https://github.com/libsdl-org/SDL/releases/download/release-${GR_SDL2_VERSION}/SDL2-${GR_SDL2_VERSION}.tar.gz)
set(GR_SDL2_JAVA_SHA256 "")

# SQLite's full source tree: its amalgamation (sqlite3.c) is made at fetch time,
# which needs a host shell, make, C compiler and tclsh.
set(GR_SQLITE_VERSION 3.40.1)
set(GR_SQLITE_URL ${GR_DEBIAN_POOL}/s/sqlite3/sqlite3_${GR_SQLITE_VERSION}.orig.tar.xz)
set(GR_SQLITE_SHA256 aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655)
set(GR_SQLITE_PATCHES_URL ${GR_DEBIAN_POOL}/s/sqlite3/sqlite3_${GR_SQLITE_VERSION}-2+deb12u2.debian.tar.xz)
set(GR_SQLITE_PATCHES_SHA256 0843bc12e4364076477935ce313a6d0796fd899a989ff18ebb6545540e10e4ca)

set(GR_MBEDTLS_VERSION 2.28.3)
set(GR_MBEDTLS_URL ${GR_DEBIAN_POOL}/m/mbedtls/mbedtls_${GR_MBEDTLS_VERSION}.orig.tar.gz)
set(GR_MBEDTLS_SHA256 3b4953aa55a681e084d31892d9904cc5328d6b4958ea57b90ae4b4f94ae69a8d)

set(GR_CURL_VERSION 7.88.1)
set(GR_CURL_URL ${GR_DEBIAN_POOL}/c/curl/curl_${GR_CURL_VERSION}.orig.tar.gz)
set(GR_CURL_SHA256 cdb38b72e36bc5d33d5b8810f8018ece1baa29a8f215b4495e495ded82bbf3c7)
set(GR_CURL_PATCHES_URL ${GR_DEBIAN_POOL}/c/curl/curl_${GR_CURL_VERSION}-10+deb12u15.debian.tar.xz)
set(GR_CURL_PATCHES_SHA256 961b78bc48492c5693e4decb352ddd176f343260a8956f48b2887874048ef23b)

set(GR_IMGUI_VERSION 1.86)
set(GR_IMGUI_URL ${GR_DEBIAN_POOL}/i/imgui/imgui_${GR_IMGUI_VERSION}+ds.orig.tar.xz)
set(GR_IMGUI_SHA256 0dace0e8e57d298eb6e93af12dc19420cb96330832f6495c733b90aeeef11f64)

set(GR_JSON_URL ${GR_DEBIAN_POOL}/n/nlohmann-json3/nlohmann-json3_3.11.2.orig.tar.gz)
set(GR_JSON_SHA256 d69f9deb6a75e2580465c6c4c5111b89c4dc2fa94e3a85fcd2ffcd9a143d9273)
set(GR_GLM_URL ${GR_DEBIAN_POOL}/g/glm/glm_0.9.9.8+ds.orig.tar.xz)
set(GR_GLM_SHA256 0e678af38374a9d49dbd19f206bbc31564ddcd91449fe48ea8967a51ab3ccd69)
set(GR_STB_URL ${GR_DEBIAN_POOL}/libs/libstb/libstb_0.0~git20220908.8b5f1f3+ds.orig.tar.xz)
set(GR_STB_SHA256 6949c8ff9f86d982cff1b384f1301a731cbaf3b3fa4d1728c7b48a02386d31d8)
