#include "export/core/file_writer.h"

#include <sys/stat.h>

#include "export/core/atomic_replace.h"
#include "export/core/in_place_write.h"
#include "export/core/path_facts.h"
#include "export/core/regular_file_io.h"
#include "export/core/save_route.h"
#include "export/core/unique_fd.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

WriteOutcome closed(UniqueFd& file, bool written)
{
    // close(2) is the last chance some file systems have to say that the
    // bytes were not stored, as it is for the plain overwrite.
    return written && file.close() ? WriteOutcome::Written : WriteOutcome::CannotWrite;
}

// Writes what file has open: a regular file by the route (in place, keeping
// the earlier bytes, or emptied first), anything else as a stream.
WriteOutcome writeOpened(UniqueFd file, SaveRoute route, Bytes bytes, bool flushDecides)
{
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return WriteOutcome::CannotWrite;
    if (!S_ISREG(status.st_mode))
        return closed(file, writeStream(file.get(), bytes));
    const bool written = route == SaveRoute::PlainOverwrite
                             ? writeAfterEmptying(file.get(), bytes, flushDecides)
                             : writeKeepingEarlierBytes(file.get(), status, bytes, flushDecides);
    return closed(file, written);
}

WriteOutcome plainOverwrite(const std::string& path, Bytes bytes, bool flushDecides)
{
    UniqueFd file = openForWriting(path, Truncation::Truncate);
    if (!file)
        return WriteOutcome::CannotOpen;
    return writeOpened(std::move(file), SaveRoute::PlainOverwrite, bytes, flushDecides);
}

// Some file systems take an existing file only when it is opened with
// O_TRUNC (a FUSE daemon that writes whole files): where the plan says so,
// the plain overwrite's open then decides.
WriteOutcome keepingInPlace(const std::string& path, Bytes bytes, const SavePlan& plan)
{
    UniqueFd file = openForWriting(path, Truncation::Keep);
    if (!file)
        return plan.fallback == SaveRoute::PlainOverwrite ? plainOverwrite(path, bytes, plan.flushDecides)
                                                          : WriteOutcome::CannotOpen;
    return writeOpened(std::move(file), SaveRoute::KeepingInPlace, bytes, plan.flushDecides);
}

WriteOutcome createNew(const std::string& path, Bytes bytes, const FileWriterOptions& options, const SavePlan& plan)
{
    switch (createAtomically(path, bytes, options)) {
    case AtomicResult::Done:
        return WriteOutcome::Written;
    case AtomicResult::NoRoom:
    case AtomicResult::Refused:
        return WriteOutcome::CannotWrite;  // nothing is left
    case AtomicResult::NotPossible:
        break;
    }
    if (plan.fallback == SaveRoute::PlainOverwrite)
        return plainOverwrite(path, bytes, plan.flushDecides);
    return keepingInPlace(path, bytes, {SaveRoute::KeepingInPlace, SaveRoute::KeepingInPlace, plan.flushDecides});
}

// The earlier file is opened first, as the plain overwrite opens it: only
// where that succeeds may the file be replaced. Where the replacement cannot
// be made, the same descriptor, its name checked, takes the fallback route.
WriteOutcome replace(const std::string& path, Bytes bytes, const FileWriterOptions& options, const SavePlan& plan)
{
    UniqueFd file = openForWriting(path, Truncation::Keep);
    if (!file)
        return plainOverwrite(path, bytes, plan.flushDecides);
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return WriteOutcome::CannotWrite;
    if (!S_ISREG(status.st_mode))
        return closed(file, writeStream(file.get(), bytes));
    // Over the file-size limit neither a temporary file nor the earlier one
    // could take the bytes: refused before anything is touched.
    if (!fitsFileSizeLimit(bytes.size()))
        return WriteOutcome::CannotWrite;
    switch (replaceAtomically(path, file.get(), status, bytes, options)) {
    case AtomicResult::Done:
        return closed(file, true);
    case AtomicResult::Refused:
        return WriteOutcome::CannotWrite;  // the earlier file as it was
    case AtomicResult::NoRoom:
    case AtomicResult::NotPossible:
        break;
    }
    if (!stillNames(path, file.get()))
        return WriteOutcome::CannotWrite;
    return writeOpened(std::move(file), plan.fallback, bytes, plan.flushDecides);
}

}  // namespace

WriteOutcome writeWholeFile(const std::string& path, Bytes bytes, const FileWriterOptions& options)
{
    // A NUL would cut the name short at the system call.
    if (path.find('\0') != std::string::npos)
        return WriteOutcome::CannotOpen;

    const PathFacts facts = factsOf(path);
    const SavePlan plan = chooseSaveRoute(facts);
    switch (plan.route) {
    case SaveRoute::ReadOnly:
        return WriteOutcome::CannotOpen;
    case SaveRoute::Atomic:
        return facts.target == Target::Absent ? createNew(path, bytes, options, plan)
                                              : replace(path, bytes, options, plan);
    case SaveRoute::Stream:
    case SaveRoute::KeepingInPlace:
        return keepingInPlace(path, bytes, plan);
    case SaveRoute::PlainOverwrite:
        break;
    }
    return plainOverwrite(path, bytes, plan.flushDecides);
}
