// The keyword listing "mot_key.mke".
#include "mot_key.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "feat_tab.h"
#include "hist_xx.h"
#include "motif.h"
#include "params.h"
#include "bank_file.h"
#include "errormsg.h"
#include "seqinfo.h"
#include "stat_tables.h"

int wrtMotKey(const char *motName, int numKWType, const char *const *KWtype) {
  // The query is entry 0 of the ".bnk" file named after the motif file. Its statistics come from
  // the matching ".sta" file.
  std::unique_ptr<char[]> bnk(chExt(motName, ".bnk")), sta(chExt(motName, ".sta"));
  SeqInfo query;
  if (!query.readSeq(bnk.get(), 0)) {
    printf("Can't load sequence: Addres %s Index 0\n", bnk.get());
    exit(111);
  }
  // A negative type count gives empty tables instead of a bad vector size.
  std::vector<std::vector<std::string>> queryKW((size_t)std::max(numKWType, 0));
  std::vector<std::vector<HistPtr>> stats(queryKW.size());
  FILE *fs = fopen(sta.get(), "r");
  for (int t = 0; t < numKWType; t++) {
    int n = 0;
    char **list = getKWList(&query, nullptr, n, KWtype[t]);
    for (int k = 0; k < n; k++) {
      queryKW[(size_t)t].emplace_back(list[k]);
      delete[] list[k];
    }
    delete[] list;
    // No statistics file: every probability is 0.
    if (fs) {
      // Each type's blocks are searched from the start of the file.
      rewind(fs);
      loadBlocks(fs, KWtype[t], stats[(size_t)t]);
    }
  }
  if (fs) fclose(fs);

  FILE *fm = fopen(motName, "r");
  if (!fm) {
    printf("\n Can't open motif file %s", motName);
    return 1;
  }
  FILE *fout = fopen("mot_key.mke", "at");
  if (!fout) {
    fclose(fm);
    printf("\n Can't open file %s", "mot_key.mke");
    return 1;
  }
  Supermotif sup;
  // Each supermotif's bank entry must load, or the run exits with 111. Every keyword of that entry
  // gets one line: whether the query has it, and the probability from the first block of that type
  // with the same name, or 0.
  while (sup.load(fm)) {
    SeqInfo bank;
    if (!bank.readSeq(sup.getbAdr(), sup.getbNum())) {
      printf("Can't load sequence: Addres %s Index %d\n", sup.getbAdr(), sup.getbNum());
      exit(111);
    }
    // The scaled power is used both for the probability lookup and in the printed line.
    const double power = sup.power / 4096000.0;
    for (int t = 0; t < numKWType; t++) {
      int n = 0;
      char **list = getKWList(&bank, nullptr, n, KWtype[t]);
      const auto &mine = queryKW[(size_t)t];
      for (int k = 0; k < n; k++) {
        const int has = std::find(mine.begin(), mine.end(), list[k]) != mine.end();
        double prob = 0;
        for (const HistPtr &h : stats[(size_t)t])
          if (h->getFTname() && strcmp(h->getFTname(), list[k]) == 0) {
            prob = h->getProb(power);
            break;
          }
        fprintf(fout, "%s %-*s   %1d %f %f \n", KWtype[t], 100, list[k], has, prob, power);
        delete[] list[k];
      }
      delete[] list;
    }
    sup.del();
  }
  fclose(fm);
  // A write error found at close returns 1, after the file is already appended.
  if (const int err = closeWritten(fout)) {
    printf("\n Can't write file %s: %s", "mot_key.mke", strerror(err));
    return 1;
  }
  return 0;
}
