#pragma once
// What the fuzz targets share: a quiet log that turns the lines no input may cause (an uncaught
// exception in a hook, a failed check) into a crash the fuzzer reports, a scratch folder of the
// process, and the split of one input into named parts.
//
// Bad input is allowed to log errors: a broken document is refused with one-line messages. It
// is not allowed to reach a broken precondition (RS_CHECK), to throw past a loader, to crash,
// to hang or to allocate without bound (libFuzzer's -rss_limit_mb and -timeout catch those).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzkit {

/// Once per process: the log goes quiet (RUNSHOT_FUZZ_LOG=1 shows it), exception lines and
/// failed hard checks abort with the line on stderr.
void Init();

/// A folder of this process under the temporary folder, created empty on first use.
const std::string& ScratchFolder();
/// Removes everything inside `folder` (not the folder).
void ClearFolder(const std::string& folder);
/// Writes `text` as a plain file (no atomic rename: the loaders must cope with any bytes).
void WriteFile(const std::string& path, std::string_view text);

/// One part of a multi-part input.
struct Part {
    std::string kind;  // the header's first word ("" for text before any header)
    std::string name;  // the rest of the header line
    std::string_view text;
};
/// Splits `data` at header lines: a line "#<kind>" or "#<kind> <name>" where <kind> is one of
/// `kinds` begins a new part. Text before the first header is a part of kind "".
std::vector<Part> SplitParts(std::string_view data, const std::vector<std::string_view>& kinds);

}  // namespace fuzzkit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
