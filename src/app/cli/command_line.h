#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/export_run.h"

// tramkel-export's command line, read apart from the program so that tests can see what each
// option sets.
namespace tramkel::cli {

extern const std::string_view kUsage;

enum class Preview { None, Serve, Open };

/// What a command line asks for.
struct CommandLine {
    ExportRequest request;
    Preview preview = Preview::None;
    bool help = false;
    bool version = false;
};

/// A command line that cannot be used; its text names the first mistake in one line.
struct UsageError {
    std::string text;
};

/// The options in `arguments` (the program first), the request's defaults where they say
/// nothing. Throws UsageError.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace tramkel::cli
