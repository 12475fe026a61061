#pragma once
// Where the contents of the file entries come from: one file on the build machine each, a file
// on the target machine (External), or a wildcard in the last part of Source that adds every
// matching file of a folder (with Recurse, of its subfolders too, keeping their relative
// paths). A wildcard entry becomes one ordinary entry per file found, so the setup data and
// setup.exe know nothing of wildcards.
#include <cstdint>
#include <optional>
#include <vector>

#include "cwbuild/Description.h"
#include "cwbuild/JsonField.h"
#include "cwbuild/Wildcard.h"

namespace cw {

class TFileSources {
public:
  // Reads the fields of file entry Item that name its source (Source, External, FileTime and
  // the wildcard fields) and searches a wildcard's folder; sets File's SourceName (when not
  // given) and, for an external file, DataIndex. Faults are recorded in Item's document. Call it
  // for every entry, in order.
  void Read(const TJsonField& Item, TFileItem& File);

  // Replaces each wildcard entry of Lists.Files in place by one entry per file found (TargetName
  // DestDir\relative path, every other field the entry's own), adds a Dirs entry for each empty
  // folder of an entry with CreateAllSubdirs, and fills Locations: each distinct source, and
  // each distinct content with its time stamp, is one location, so identical files are stored
  // once. Target names that differ only in letter case are errors of Files (the list's field):
  // Windows takes them for one file. Raises Exception when a source cannot be read.
  void Expand(const TJsonField& Files, TItemLists& Lists, std::vector<TLocationSource>& Locations) const;

private:
  struct TWildcard {
    std::string DestDir;                    // in the code page
    std::string SourceFolderText;           // Source's folder part as written, for SourceName
    std::vector<std::string> TargetParts;   // the files' relative paths in the code page
    std::vector<std::string> SourceParts;   // the same with the separator Source is written with
    std::vector<std::string> EmptyFolders;  // in the code page; with CreateAllSubdirs only
    TFoundFiles Found;
  };
  struct TSource {
    std::filesystem::path Path;         // the file, or a wildcard's folder; empty: external
    std::optional<uint64_t> FileTime;   // given in the description
    std::optional<TWildcard> Wildcard;
  };

  void ReadWildcard(const TJsonField& Item, const TJsonField& Source, TFileItem& File, TSource& S) const;

  std::vector<TSource> Sources;
};

}  // namespace cw
