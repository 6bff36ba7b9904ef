// The bank list: the paths of a bank list file, and the molecule type of the banks it names.
#include "bank_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "errormsg.h"
#include "params.h"
#include "seqbase.h"

namespace {
constexpr int kListSlots = 128;

// The format of the bank whose first entry this first line would begin; null for a line a
// bank list may hold.
const char *bankMarkedBy(const char *line) {
  if (line[strspn(line, " \t\r")] == '>') return "FASTA";
  if (strncmp(line, "ID ", 3) == 0) return "Swiss-Prot/EMBL";
  if (strncmp(line, "LOCUS ", 6) == 0) return "GenBank";
  return nullptr;
}

}  // namespace

char **loadList(FILE *f, const char *listName) {
  const char *name = listName ? listName : "bankList";
  // Read as lines, such a file is one line and one bank path.
  if (crOnlyLineEnds(f)) fatalExit(kExitBadInput, kCrOnlyTextMsg, "Bank list", name);
  std::string line;
  const bool any = readLine(f, line);
  // A bank named where its list belongs would give a path per line of its entries.
  if (const char *format = any ? bankMarkedBy(line.c_str()) : nullptr)
    fatalExit(kExitBadInput,
              "\n Bank list file %s is a %s bank, not a list of banks: name it in a bank list (one "
              "bank path per line)",
              name, format);
  char **list = new char *[kListSlots];
  for (int i = 0; i < kListSlots; i++) list[i] = nullptr;
  int n = 0;
  for (bool more = any; more; more = readLine(f, line)) {
    char *pos = &line[0];
    const char *path = nextToken(pos, " \n\r\t");
    // The list ends at the first line without a path; nothing after it is used.
    if (!path) break;
    if (n == kListSlots - 1) {
      for (int i = 0; i < n; i++) delete[] list[i];
      delete[] list;
      fatalExit(kExitBadInput, "\n Too many banks in bankList (at most %d)", kListSlots - 1);
    }
    list[n++] = _strdup_(path);
  }
  if (!any) {
    delete[] list;
    printf("\n There are no banks in bankList");
    return nullptr;
  }
  return list;
}

int getBaseMolType(char **base_list, const char *listName) {
  int prot = 0, nuc = 0;
  for (int i = 0; base_list && i < kListSlots && base_list[i]; i++) {
    // Every query reads the banks again: a pipe would give its entries to the first one only.
    if (const char *kind = streamKind(base_list[i]))
      fatalExit(kExitBadInput, kStreamMsg, "Bank", base_list[i], kind);
    SeqBase bank(base_list[i]);
    if (!bank.valid()) {
      // The word may be a piece of a file given in the list's place (a binary or a query file).
      if (listName)
        fatalExit(kExitBadInput,
                  "\n Base %s isn't valid\n Line %d of bank list %s names no bank file",
                  base_list[i], i + 1, listName);
      fatalExit(kExitBadInput, "\n Base %s isn't valid", base_list[i]);
    }
    if (bank.getMolType() == 1)
      nuc++;
    else
      prot++;
  }
  if (nuc) return prot ? 2 : 1;
  if (prot) return 0;
  fatalExit(kExitBadInput, "All bases in given ase_list have unknown molecular type...");
}
