#pragma once

namespace tramkel::test {

/// Output names that stand for the GPX file or for each other, however spelled: each run is
/// refused before anything is created. The folder the cases start from holds the GPX file
/// "caches.gpx", a folder "sub" and the folder "out" of an earlier run; where links can be made,
/// also "hard.gpx" (a hard link to the GPX file), "soft.gpx" (a symbolic one) and "here" (a
/// symbolic link to the folder itself).
struct OutputCollision {
    const char* directory;  ///< below the folder, "" for the folder itself
    const char* poiName;
    const char* htmlName;
    const char* expected;  ///< part of the message
    bool needsLinks;
};

inline constexpr char kIsTheGpxFile[] = "ist die GPX-Datei selbst";
inline constexpr char kSameFile[] = "dieselbe Datei";

inline constexpr OutputCollision kOutputCollisions[] = {
    {"", "caches.gpx", "gpx.html", kIsTheGpxFile, false},
    {"", "./sub/../caches.gpx", "gpx.html", kIsTheGpxFile, false},
    {"", "gpx.txt", "caches.gpx", kIsTheGpxFile, false},
    {"", "hard.gpx", "gpx.html", kIsTheGpxFile, true},
    {"", "soft.gpx", "gpx.html", kIsTheGpxFile, true},
    {"here/out/..", "caches.gpx", "gpx.html", kIsTheGpxFile, true},
    {"", "gpx.txt", "./here/hard.gpx", kIsTheGpxFile, true},
    {"", "gpx.txt", "gpx.txt", kSameFile, false},
    {"out", "gpx.txt", "gpx.txt", kSameFile, false},
    {"out", "gpx.txt", "../out/gpx.txt", kSameFile, false},
    {"out", "gpx.txt", "../here/out/gpx.txt", kSameFile, true},
};

}  // namespace tramkel::test
