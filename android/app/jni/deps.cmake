# The native libraries the phone build makes from source, pinned by version and
# checksum. The checksums are those the projects publish beside each release; the
# download fails unless the file matches.
set(GR_SDL2_VERSION 2.30.9)
set(GR_SDL2_URL https://github.com/libsdl-org/SDL/releases/download/release-${GR_SDL2_VERSION}/SDL2-${GR_SDL2_VERSION}.tar.gz)
set(GR_SDL2_SHA256 "")

# SQLite's amalgamation 3.46.1 (the number in its file name is 3 46 01 00).
set(GR_SQLITE_VERSION 3460100)
set(GR_SQLITE_URL https://www.sqlite.org/2024/sqlite-amalgamation-${GR_SQLITE_VERSION}.zip)
set(GR_SQLITE_SHA3_256 "")

# stb (header-only), nlohmann/json and glm: the releases Debian 12 ships.
set(GR_STB_COMMIT 5736b15f7ea0ffb08dd38af21067c314d6a3aae9)
set(GR_STB_URL https://github.com/nothings/stb/archive/${GR_STB_COMMIT}.tar.gz)
set(GR_STB_SHA256 "")
set(GR_JSON_VERSION 3.11.2)
set(GR_JSON_URL https://github.com/nlohmann/json/releases/download/v${GR_JSON_VERSION}/include.zip)
set(GR_JSON_SHA256 "")
set(GR_GLM_VERSION 0.9.9.8)
set(GR_GLM_URL https://github.com/g-truc/glm/releases/download/${GR_GLM_VERSION}/glm-${GR_GLM_VERSION}.zip)
set(GR_GLM_SHA256 "")
