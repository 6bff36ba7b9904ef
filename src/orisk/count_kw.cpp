// orisk's keyword report of one sequence (countKW).
#include "count_kw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bank_file.h"
#include "errormsg.h"
#include "feat_tab.h"
#include "params.h"
#include "seq_adr.h"
#include "seqinfo.h"

// The report's own exit code when its motif file can't be opened.
constexpr int kExitNoMotifReport = 114;

namespace {

// The kept keywords of one header, in order (null info: none).
std::vector<std::string> keptKeywords(SeqInfo *info, const char *KW) {
  std::vector<std::string> out;
  if (!info) return out;
  int num = 0;
  // getKWList hands back num strings, and each is freed here whether kept or not, then the array
  // itself.
  char **list = getKWList(info, nullptr, num, KW);
  for (int k = 0; k < num; k++) {
    if (!kwIsBad(list[k])) out.emplace_back(list[k]);
    delete[] list[k];
  }
  delete[] list;
  return out;
}

}  // namespace

// Reads entry 0 of the bank as the query and counts the motif file's lines. It gathers the
// keywords, then appends one row per keyword to the report, with a presence mark for each listed
// sequence. Returns 1 when the report can't be opened or written, else 0.
int countKW(const char *name, int cross, const char *KW, const char *reportName) {
  // cross picks the ".mot1" motif file instead of ".mot".
  std::unique_ptr<char[]> bank(chExt(name, ".bnk")), mot(chExt(name, cross ? ".mot1" : ".mot"));
  SeqInfo query;
  if (!query.readSeq(bank.get(), 0))
    fatalExit(kExitBadInput, "Can't load sequence: Addres %s Index 0\n", bank.get());
  FILE *fm = fopen(mot.get(), "r");
  if (!fm) fatalExit(kExitNoMotifReport, "Can't open motif file %s\n", mot.get());
  std::vector<SeqAddrPow> sa(kMaxSeqAddr + 1);
  int nSeq = 0, numSup = 0, numMot = 0;
  std::string line;
  while (readLine(fm, line)) {
    // A line that addSeqAddr takes counts as a supermotif; any other line whose first non-blank
    // character is a quote counts as a motif.
    if (addSeqAddr(line.c_str(), nSeq, sa.data(), 0)) {
      numSup++;
    } else {
      const size_t c = line.find_first_not_of(" \t");
      if (c != std::string::npos && line[c] == '\'') numMot++;
    }
  }
  fclose(fm);

  // The keywords in order of first appearance, the query's first; a sequence whose header
  // can't be read has none.
  std::vector<std::string> keys = keptKeywords(&query, KW);
  const size_t numQuery = keys.size();
  std::vector<std::vector<std::string>> has((size_t)nSeq);
  for (int i = 0; i < nSeq; i++) {
    SeqInfo info;
    // An unreadable header passes null, so it adds no keywords, but its column still appears in
    // every row.
    has[(size_t)i] =
        keptKeywords(info.readSeq(sa[(size_t)i].name, sa[(size_t)i].num) ? &info : nullptr, KW);
    for (const std::string &k : has[(size_t)i])
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  }
  for (SeqAddrPow &a : sa) delete[] a.name;

  // The "at" mode appends, so repeated runs add sections to one report.
  FILE *fr = fopen(reportName, "at");
  if (!fr) {
    printf("\n Can't open file %s", reportName);
    return 1;
  }
  fprintf(fr, "\nFile %s %6d Keywords  %d Sequences %d Supermotifs %d Motifs\n", name,
          (int)keys.size(), nSeq, numSup, numMot);
  for (size_t k = 0; k < keys.size(); k++) {
    // mark holds 0 or 1 per sequence, and count is the number of sequences holding the keyword.
    std::vector<int> mark((size_t)nSeq);
    int count = 0;
    for (int i = 0; i < nSeq; i++) {
      const auto &h = has[(size_t)i];
      mark[(size_t)i] = std::find(h.begin(), h.end(), keys[k]) != h.end();
      count += mark[(size_t)i];
    }
    // The third field is 1 for keywords taken from the query: with 3 query keywords, rows 0..2 get
    // 1 and the rest 0.
    fprintf(fr, "%s %-*s  %1d  %3d   ", KW, 100, keys[k].c_str(), k < numQuery ? 1 : 0, count);
    for (int m : mark) fprintf(fr, " %1d", m);
    fputc('\n', fr);
  }
  // A nonzero closeWritten result is an errno value, shown through strerror.
  if (const int err = closeWritten(fr)) {
    printf("\n Can't write file %s: %s", reportName, strerror(err));
    return 1;
  }
  return 0;
}
