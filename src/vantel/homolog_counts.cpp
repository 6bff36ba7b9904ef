// The counting pass over the motif file.
#include "homolog_counts.h"

#include <algorithm>
#include <cstring>

#include "bank_file.h"
#include "errormsg.h"
#include "feat_tab.h"
#include "hist_xx.h"
#include "mesh.h"
#include "motif.h"
#include "regions.h"

namespace {

// A statistics without a name is keyed by the empty string, so every lookup by name treats a null
// FTname and "" alike.
std::string nameOf(const HistXX &h) { return h.FTname ? h.FTname : ""; }

}  // namespace

// Caches one header per (bank, number) pair, with a null bank keyed as "". A failed read is cached
// as null too, so an unreadable entry is tried only once. The pointer stays owned by held_.
SeqInfo *EntryHeaders::get(const char *bank, int num) {
  auto key = std::make_pair(std::string(bank ? bank : ""), num);
  auto it = held_.find(key);
  if (it != held_.end()) return it->second.get();
  std::unique_ptr<SeqInfo> h(allocObject<SeqInfo>());
  if (!h->readSeq(key.first.c_str(), num, log_)) h.reset();
  return held_.emplace(std::move(key), std::move(h)).first->second.get();
}

// Picks param[1] when paramType is nonzero and param[0] otherwise, then bins it with getNumPow.
int binOf(const HistXX &h, const SupRec &r) { return h.getNumPow(r.param[h.paramType != 0]); }

Counter::Counter(Stats &st, const char *seqAdr, int seqNum, int seqLen, EntryHeaders &headers,
                 Mesh *mesh, FILE *fcol)
    : st_(st), seqAdr_(seqAdr), seqNum_(seqNum), L_(seqLen), headers_(headers), mesh_(mesh),
      fcol_(fcol) {
  // ftByName_ maps each name to every feature index that has it. Unnamed features also go into
  // ftAnyKey_ so that countFeatures can add them to any Swiss line.
  for (size_t f = 0; f < st.ft.size(); f++) {
    const std::string name = nameOf(*st.ft[f]);
    ftByName_[name].push_back((int)f);
    if (name.empty()) ftAnyKey_.push_back((int)f);
  }
}

void Counter::pass(FILE *fmot, bool recount, KwCounts &kc) {
  // The recount keeps the first pass's feature arrays: it neither resizes nor refills them,
  // because countOne skips features on a recount.
  if (!recount) {
    ft.all.resize(st_.ft.size());
    ft.ksi.resize(st_.ft.size());
  }
  Supermotif sup;
  for (int number = 0; sup.load(fmot); number++) {
    if (!recount && number % 10 == 0) printf("\n Motif number %d", number);
    countOne(sup, recount, kc);
    // Each supermotif is freed right after it is counted, before the next load.
    sup.del();
  }
}

// Turns the +1/-1 difference rows into per-position counts by summing each row into the next. For
// example, a motif at qBeg 2 with len 3 adds 1 at row 2 and -1 at row 5; after the sum, rows 2 to
// 4 hold 1. Calling this twice would sum the rows again.
void Counter::finishFeatures() {
  for (size_t f = 0; f < ft.all.size(); f++) {
    if (!ft.all[f]) continue;
    const int np = st_.ft[f]->numPow;
    int *a = ft.all[f].get();
    for (int p = 1; p < L_; p++)
      for (int b = 0; b < np; b++) a[(size_t)p * np + b] += a[(size_t)(p - 1) * np + b];
  }
}

// A motif counts when it lies inside the query and, when the similar entry states its
// length, inside the similar sequence: a motif file that no longer fits its banks, or a
// reversal against another length, can't reach past either.
bool Counter::fits(const Motif *m, int bankLen) const {
  // The sums are taken in long long so that a large begin plus length can't overflow int.
  if (m->qBeg < 0 || m->len < 0 || (long long)m->qBeg + m->len > L_) return false;
  return bankLen <= 0 || (m->bBeg >= 0 && (long long)m->bBeg + m->len <= bankLen);
}

void Counter::countOne(Supermotif &sup, bool recount, KwCounts &kc) {
  // 0: another query's supermotif; 2: the query stands on the bank side, where the motifs'
  // query positions belong to the other sequence.
  if (is(&sup, seqAdr_, seqNum_) != 1) return;
  // A similar entry whose header can't be read adds nothing.
  if (!(info_ = headers_.get(sup.bAdr, sup.bNum))) return;
  if (isHypoth(info_, (int)st_.typePtrs.size(), st_.typePtrs.data())) return;
  const int bankLen = info_->getLen();
  // Only the first motif's frame is checked. A minus-frame supermotif is turned into forward
  // positions against the bank length before any mask is laid on it.
  if (sup.first && sup.first->frame == '-') sup.reverse(bankLen);
  // Features are counted on the first pass only; keywords are counted on both passes.
  if (!recount && !st_.ft.empty()) countFeatures(sup, bankLen);
  countKeywords(sup, bankLen, recount, kc);
}

void Counter::countFeatures(Supermotif &sup, int len) {
  // Builds, for each named feature, a mask over the bank positions its lines cover. Each fitting
  // motif then adds a difference pair to all and one ksi count per position whose bank side is
  // masked.
  if (len <= 0) return;  // no length, no feature mask
  // Which features each feature line names, and the line's ranges, read once per entry.
  std::vector<std::vector<char>> masks(st_.ft.size());
  std::vector<int> named;
  int beg[SeqInfo::kMaxRanges], end[SeqInfo::kMaxRanges];
  char name[1024];
  for (int j = 1; j < info_->getNum(); j++) {
    if (!info_->isFT(j, "")) continue;
    named.clear();
    if (info_->getFormat() == kFormatSwiss) {
      // A Swiss line names exactly one feature, read once with its note: its statistics.
      const char *text = (*info_)[j] + 2;
      text += strspn(text, " \t");
      makeName(text, name, 2, info_->getNoteFT(j).c_str());
      auto it = ftByName_.find(name);
      if (it != ftByName_.end()) named = it->second;
      // A statistics without a name is compared with "": every feature line is its own.
      if (*name) named.insert(named.end(), ftAnyKey_.begin(), ftAnyKey_.end());
    } else {
      for (size_t f = 0; f < st_.ft.size(); f++)
        if (info_->isFT(j, nameOf(*st_.ft[f]).c_str())) named.push_back((int)f);
    }
    if (named.empty()) continue;
    const int n = info_->getBegEndFT(j, beg, end);
    for (int f : named) {
      std::vector<char> &mask = masks[(size_t)f];
      // A mask is made only for a feature some line names. Ranges are 1-based and clipped to
      // 1..len, so range position p marks mask[p-1].
      if (mask.empty()) mask.assign((size_t)len + 1, 0);
      for (int k = 0; k < n; k++)
        for (int p = std::max(beg[k], 1); p <= std::min(end[k], len); p++) mask[(size_t)p - 1] = 1;
    }
  }
  for (size_t f = 0; f < masks.size(); f++) {
    const std::vector<char> &mask = masks[f];
    // A feature whose mask marks no position gets no arrays and no counts from this entry.
    if (mask.empty() || std::find(mask.begin(), mask.begin() + len, 1) == mask.begin() + len)
      continue;
    HistXX &h = *st_.ft[f];
    const int np = h.numPow;
    if (!ft.all[f]) {
      // all has L_+1 rows because a motif's end row qBeg+len can equal L_; ksi only counts covered
      // positions, so it needs L_ rows.
      ft.all[f] = newZeroedInts((size_t)(L_ + 1) * np);
      ft.ksi[f] = newZeroedInts((size_t)L_ * np);
    }
    int *all = ft.all[f].get(), *ksi = ft.ksi[f].get();
    for (Motif *m = sup.first; m; m = m->next) {
      if (!fits(m, len)) continue;
      const int b = h.getNumPow(getParam(m, h.paramType));
      all[(size_t)m->qBeg * np + b]++;
      all[(size_t)(m->qBeg + m->len) * np + b]--;
      for (int i = 0; i < m->len; i++)
        if (mask[(size_t)(m->bBeg + i)]) ksi[(size_t)(m->qBeg + i) * np + b]++;
    }
  }
}

void Counter::countKeywords(Supermotif &sup, int bankLen, bool recount, KwCounts &kc) {
  // The supermotif's record is made once, at the first keyword type the entry has. Later types
  // share it through idx. Its fitting spans occupy [spanBeg, spanEnd) of kc.spans.
  int idx = -1;
  for (size_t t = 0; t < st_.kw.size(); t++) {
    const char *type = st_.typeKW[t].c_str();
    if (!info_->hasKWtype(type)) continue;
    if (idx < 0) {
      SupRec r;
      r.param[0] = getParam(&sup, 0);
      r.param[1] = getParam(&sup, 1);
      r.spanBeg = kc.spans.size();
      for (Motif *m = sup.first; m; m = m->next)
        if (fits(m, bankLen)) kc.spans.emplace_back(m->qBeg, m->len);
      r.spanEnd = kc.spans.size();
      idx = (int)kc.sups.size();
      kc.sups.push_back(r);
    }
    kc.typeSups[t].push_back(idx);
    int num = 0;
    char **list = getKWList(info_, mesh_, num, type);
    const SupRec &r = kc.sups[(size_t)idx];
    for (size_t k = 0; k < st_.kw[t].size(); k++) {
      HistXX &h = *st_.kw[t][k];
      const char *name = h.FTname ? h.FTname : "";
      int has = 0;
      // A keyword counts as present when firInsidSec matches it against any listed keyword; the
      // search stops at the first match.
      for (int i = 0; i < num && !has; i++) has = firInsidSec(name, list[i]);
      if (has) kc.has[t][k].push_back(idx);
      // The column file is written only on the first pass, so a recount adds no lines to it.
      if (fcol_ && !recount)
        fprintf(fcol_, "%s %s %3d %3d    %07.2f %3d\n", type, name, 0, 0,
                r.param[h.paramType != 0], has);
    }
    for (int i = 0; i < num; i++) delete[] list[i];
    delete[] list;
  }
}
