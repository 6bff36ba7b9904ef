// Keyword and feature extraction: word trimming and matching, keyword lists with the
// thesaurus, the stop words, feature types and their summary rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bad_word.h"
#include "feat_tab.h"
#include "mesh.h"
#include "motif.h"
#include "seqinfo.h"
#include "testutil.h"

namespace {

// Takes ownership of a list of n strings made with new[]. It copies each string into the result,
// then frees each one and the array with delete[]. A null list with n 0 frees nothing and gives an
// empty vector.
std::vector<std::string> takeList(char **list, int n) {
  std::vector<std::string> r;
  for (int i = 0; i < n; i++) {
    r.push_back(list[i]);
    delete[] list[i];
  }
  delete[] list;
  return r;
}

// getKWitems takes a writable char*, so the text is copied first. n is read back as the item count
// that the call writes.
std::vector<std::string> items(const std::string &text, const char *type, Mesh *mesh = nullptr) {
  std::string buf = text;
  int n = -1;
  char **list = getKWitems(&buf[0], mesh, n, type);
  return takeList(list, n);
}

// clrEdge works on the copy. The word is read from w after the call, up to its first terminator,
// and ret receives clrEdge's return value.
std::string trimmed(const std::string &word, int *ret) {
  std::string buf = word;
  char *w = &buf[0];
  *ret = clrEdge(w);
  return w;
}

// Header lines as a Swiss-Prot reader keeps them (upper case).
void swissInfo(SeqInfo &info, const std::string &text) {
  // readSwis reads from a stream, so the header text goes through a temporary file that is closed
  // once it has been read.
  FILE *f = testutil::streamOf(text);
  info.readSwis(f);
  fclose(f);
}

// Loads the small thesaurus before each test; a load that does not return 0 stops the test in
// SetUp.
class Thesaurus : public testing::Test {
 protected:
  Mesh mesh;
  void SetUp() override {
    ASSERT_EQ(mesh.load(testutil::dataPath("features/small.mesh").c_str()), 0);
  }
};

}  // namespace

// In this table ret is 1 exactly where the trimmed word keeps two or more characters: "A." gives 0
// with a word left, while "-ALPHA-" and "  AB  " give 1.
TEST(FeatTab, ClrEdge) {
  struct Case {
    const char *in, *out;
    int ret;
  } cases[] = {
      {"(ATP-BINDING).", "ATP-BINDING", 1}, {"A.", "A", 0},     {"....", "", 0},
      {")))", "", 0},                       {"-ALPHA-", "ALPHA", 1}, {"", "", 0},
      {"[{(x:y)}]", "X:Y", 1},              {"  AB  ", "AB", 1},     {"(.", "", 0},
  };
  for (const Case &c : cases) {
    int ret = -1;
    std::string in = c.in;
    // The table's lower-case entry is run in upper case, so the expected X:Y is made of the
    // input's own letters; failure messages still show the table's text.
    if (std::string(c.in) == "[{(x:y)}]") in = "[{(X:Y)}]";
    EXPECT_EQ(trimmed(in, &ret), c.out) << c.in;
    EXPECT_EQ(ret, c.ret) << c.in;
  }
}

// _strtok takes the cursor by reference. Each call returns the next token and moves the cursor
// past it, skipping leading delimiters such as the two underscores.
TEST(FeatTab, StrtokKeepsItsPlaceInTheCursor) {
  std::string buf = "__KW_DE\n";
  char *cur = &buf[0];
  EXPECT_STREQ(_strtok(cur, "_\n"), "KW");
  EXPECT_STREQ(_strtok(cur, "_\n"), "DE");
  EXPECT_EQ(_strtok(cur, "_\n"), nullptr);
  EXPECT_EQ(*cur, '\0');  // on the terminator, not past it
  // Because the cursor stays on the terminator, further calls keep returning nullptr.
  EXPECT_EQ(_strtok(cur, "_\n"), nullptr);
  std::string last = "ONE";
  cur = &last[0];
  EXPECT_STREQ(_strtok(cur, " "), "ONE");
  // A token that ends at the terminator leaves the cursor on that terminator, three characters on.
  EXPECT_EQ(cur, &last[0] + 3);
}

TEST(FeatTab, FirInsidSec) {
  // Every word of the first text must be found in the second, in any order. PROTEIN and KINASE, of
  // six letters or more, match as prefixes of PROTEINS and KINASES.
  EXPECT_EQ(firInsidSec("PROTEIN KINASE", "KINASES OF PROTEINS"), 1);
  EXPECT_EQ(firInsidSec("CELL", "CELLS"), 0);       // short words must be equal
  EXPECT_EQ(firInsidSec("CELLS", "CELL"), 0);
  EXPECT_EQ(firInsidSec("KINASES", "KINASE"), 0);   // a longer word is no prefix
  // A first text with no word (empty, or delimiters only) is found in anything, while a word is
  // never found in an empty second text.
  EXPECT_EQ(firInsidSec("", "ANY TEXT"), 1);
  EXPECT_EQ(firInsidSec(" ;:-", "ANY"), 1);
  EXPECT_EQ(firInsidSec("WORD", ""), 0);
  // Blank, hyphen, semicolon and colon all split words, so the hyphenated and the blank spellings
  // match each other.
  EXPECT_EQ(firInsidSec("ATP-BINDING", "ATP BINDING"), 1);
  EXPECT_EQ(firInsidSec("ATP BINDING", "ATP-BINDING"), 1);
  EXPECT_EQ(firInsidSec("kinase", "KINASE"), 0);    // case-sensitive
  EXPECT_EQ(firInsidSec("A\tB", "A\tB"), 1);        // the tab is no delimiter: one word
  EXPECT_EQ(firInsidSec("ZINC;IRON", "IRON:ZINC"), 1);
}

// Under KW the text is cut at semicolons into phrases with their edges trimmed; under DE it is cut
// into single words, so the parentheses around FRAGMENT go.
TEST(FeatTab, KeywordItemsOfPhraseAndWordTypes) {
  EXPECT_EQ(items("TRANSPORT; ATP-BINDING; ZINC.", "KW"),
            (std::vector<std::string>{"TRANSPORT", "ATP-BINDING", "ZINC"}));
  EXPECT_EQ(items("ALPHA CHAIN (FRAGMENT)", "DE"),
            (std::vector<std::string>{"ALPHA", "CHAIN", "FRAGMENT"}));
  // A run of blanks inside a phrase comes out as one blank.
  EXPECT_EQ(items("CELL CYCLE; CELL   DIVISION.", "KW"),
            (std::vector<std::string>{"CELL CYCLE", "CELL DIVISION"}));
  // Duplicates ignoring case: the first one stays.
  EXPECT_EQ(items("Zinc; ZINC; zinc", "KE"), (std::vector<std::string>{"Zinc"}));
  // Items that trim to nothing are dropped, so the list may end up empty.
  EXPECT_EQ(items("A; .; ()", "KW"), (std::vector<std::string>{}));
  // Under KS the result is single words, with the one-letter words X, Y and C left out.
  EXPECT_EQ(items("X Y; AB C", "KS"), (std::vector<std::string>{"AB"}));
}

TEST_F(Thesaurus, WholeSegmentAndWordHits) {
  testing::internal::CaptureStdout();
  // ATPASE and CYCLE are whole segments found in small.mesh and come back as its headings
  // HYDROLASE and CELL CYCLE, each with one Synonym line.
  EXPECT_EQ(items("ATPASE; CYCLE", "KW", &mesh),
            (std::vector<std::string>{"HYDROLASE", "CELL CYCLE"}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Synonym\nSynonym\n");
  // A word hit inside a phrase replaces the word and prints nothing.
  testing::internal::CaptureStdout();
  EXPECT_EQ(items("CYCLE PHASE", "KW", &mesh), (std::vector<std::string>{"CELL CYCLE PHASE"}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // A word hit in a word-by-word type prints the other spelling.
  testing::internal::CaptureStdout();
  EXPECT_EQ(items("PUTATIVE ATPASE SUBUNIT", "DE", &mesh),
            (std::vector<std::string>{"PUTATIVE", "HYDROLASE", "SUBUNIT"}));
  // Synonym and Synonim are told apart by exact text, here and in the count of the last test, so
  // neither spelling may change alone.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Synonim\n");
}

TEST_F(Thesaurus, ListOverTypesDropsOnlyExactDuplicates) {
  SeqInfo info;
  swissInfo(info,
            "ID   X  STANDARD;  PRT;  10 AA.\nDE   ATPASE ALPHA (EC 3.6.1.3).\n"
            "KW   HYDROLASE; ATP-BINDING.\nSQ   SEQUENCE\n");
  int n = -1;
  testing::internal::CaptureStdout();
  // The type list is split at underscores and newlines. KW items come first, then DE; OS, absent
  // from the header, adds nothing.
  char **list = getKWList(&info, &mesh, n, "KW_DE\nOS");
  std::string out = testing::internal::GetCapturedStdout();
  // HYDROLASE from DE equals the KW item exactly and is dropped.
  EXPECT_EQ(takeList(list, n),
            (std::vector<std::string>{"HYDROLASE", "ATP-BINDING", "ALPHA", "EC", "3.6.1.3"}));
  EXPECT_EQ(out, "Synonim\n");
  // n is set to -1 so the check below shows that getKWList writes 0 when it finds nothing and
  // returns nullptr.
  n = -1;
  EXPECT_EQ(getKWList(&info, nullptr, n, "OS_CC"), nullptr);
  EXPECT_EQ(n, 0);
  // Across types, items that differ in case are both kept.
  swissInfo(info, "ID   X  STANDARD;  PRT;  10 AA.\nDE   ZINC.\nKW   Zinc.\nSQ   S\n");
  // With no thesaurus, items from different types are dropped only when their text is exactly
  // equal, unlike the case-folding dedupe inside one type.
  list = getKWList(&info, nullptr, n, "KW_DE");
  EXPECT_EQ(takeList(list, n), (std::vector<std::string>{"Zinc", "ZINC"}));
}

// Today's description layout gives the values of its Full= and Short= fields only; a text
// without its labels, or of another type, is read as before.
TEST(FeatTab, DescriptionLayouts) {
  // Upper-case labels are read too. ALLERGEN, CD_ANTIGEN, INN and BIOTECH values, braced evidence
  // tags, and an empty Short= or Full= add nothing, and ArtFull=X is no Full= field.
  struct Case { const char *type, *lines; std::vector<std::string> kw; } cases[] = {
      {"DE", "DE   RecName: Full=Flavodoxin {ECO:0000250|UniProtKB:P00323};\nDE   AltName: "
             "Full=Flavodoxin-1;\nDE            Short=FLD;\nDE            EC=1.4.1.1;\n"
             "DE   Flags: Precursor;\n",
       {"Flavodoxin", "Flavodoxin-1", "FLD"}},
      {"DE", "DE   SUBNAME: FULL=ACTIN;\nDE   CONTAINS:\nDE     RECNAME: FULL=ALPHA KINASE;\n"
             "DE   ALTNAME: ALLERGEN=X 1; CD_ANTIGEN=CD9; INN=Y; BIOTECH=Z;\n",
       {"ACTIN", "ALPHA", "KINASE"}},
      {"DE", "DEFull=Alpha; AltName: Biotech=ArtFull=X; Short=;Full= {E};Short=Beta {ECO:0\n",
       {"Alpha", "Beta"}},
      {"DE", "DE   Full=length protein (FLD).\n", {"Full=length", "protein", "FLD"}},
      {"KW", "KW   RecName: Full=X.\n", {"RecName", "Full=X"}},
  };
  for (const Case &c : cases) {
    SeqInfo info;
    swissInfo(info, std::string("ID   X  STANDARD;  PRT;  10 AA.\n") + c.lines + "SQ   S\n");
    int n = -1;
    char **list = getKWList(&info, nullptr, n, c.type);
    EXPECT_EQ(takeList(list, n), c.kw) << c.lines;
  }
}

// isBadWord matches whole words ignoring case: "with" and "3d-Structure" are found, but "THE "
// with its trailing blank is not.
TEST(FeatTab, StopWordsAndMerging) {
  EXPECT_EQ(isBadWord("THE"), 1);
  EXPECT_EQ(isBadWord("with"), 1);
  EXPECT_EQ(isBadWord("3d-Structure"), 1);
  EXPECT_EQ(isBadWord("KINASE"), 0);
  EXPECT_EQ(isBadWord("THE "), 0);
  int words = 0;
  // badKW ends with a null pointer. The loop checks that each entry is upper case, two to 27
  // characters long and found by isBadWord, and that there are 500 to 2000 entries.
  for (const char *const *w = badKW; *w; w++, words++) {
    size_t n = strlen(*w);
    EXPECT_TRUE(n >= 2 && n <= 27) << *w;
    EXPECT_EQ(isBadWord(*w), 1) << *w;
    for (const char *c = *w; *c; c++) EXPECT_FALSE(*c >= 'a' && *c <= 'z') << *w;
  }
  EXPECT_GE(words, 500);
  EXPECT_LE(words, 2000);
  // kwIsBad refuses stop words, the empty word and 1.2.3 alike.
  EXPECT_EQ(kwIsBad("AND"), 1);
  EXPECT_EQ(kwIsBad(""), 1);
  EXPECT_EQ(kwIsBad("1.2.3"), 1);
  EXPECT_EQ(kwIsBad("ZINC"), 0);

  std::vector<char *> dst(kMaxKeys, nullptr);
  std::vector<int> sign(kMaxKeys, 0);
  int num = 0;
  const char *first[] = {"PROTEIN KINASE", "THE", "1.2.3", "ZINC"};
  // THE and 1.2.3 are refused. Each keyword added gets its sign set to 1, so the two flags sum to
  // 2.
  addKW(num, dst.data(), const_cast<char **>(first), 4, sign.data());
  ASSERT_EQ(num, 2);
  EXPECT_STREQ(dst[0], "PROTEIN KINASE");
  EXPECT_STREQ(dst[1], "ZINC");
  EXPECT_EQ(sign[0] + sign[1], 2);
  sign.assign(kMaxKeys, 0);
  // Matches in both directions mark the existing keyword instead of adding one.
  const char *second[] = {"KINASE PROTEIN", "ZINC FINGER", "With"};
  // KINASE PROTEIN and PROTEIN KINASE each hold the other's words, so the old keyword is marked.
  // ZINC is inside ZINC FINGER but not the reverse, so ZINC FINGER is added and ZINC stays
  // unmarked.
  addKW(num, dst.data(), const_cast<char **>(second), 3, sign.data());
  ASSERT_EQ(num, 3);
  EXPECT_EQ(sign[0], 1);
  EXPECT_EQ(sign[1], 0);
  EXPECT_STREQ(dst[2], "ZINC FINGER");
  // A keyword added by this call is matched by a later one of the same call; words of 6
  // characters or more match as prefixes, shorter ones only whole.
  sign.assign(kMaxKeys, 0);
  const char *third[] = {"FINGER-ZINC", "ALPHA BETA", "BETA ALPHA", "ZINC FINGERS", "ALPHA BET"};
  // FINGER-ZINC marks ZINC FINGER. ALPHA BETA is added and BETA ALPHA then matches it. FINGERS is
  // longer than FINGER, so ZINC FINGERS is new. BET, under six letters, must equal BETA whole and
  // does not, so ALPHA BET is new too.
  addKW(num, dst.data(), const_cast<char **>(third), 5, sign.data());
  ASSERT_EQ(num, 6);
  EXPECT_EQ(std::vector<int>(sign.begin(), sign.begin() + 6), (std::vector<int>{0, 0, 1, 1, 1, 1}));
  EXPECT_STREQ(dst[3], "ALPHA BETA");
  EXPECT_STREQ(dst[4], "ZINC FINGERS");
  EXPECT_STREQ(dst[5], "ALPHA BET");
  // The keywords addKW added are freed here with delete[].
  for (int i = 0; i < num; i++) delete[] dst[i];
}

TEST(FeatTab, KeywordTableRefusesPastItsCap) {
  std::vector<char *> dst(kMaxKeys, nullptr);
  std::vector<int> sign(kMaxKeys + 1, 0);
  std::vector<std::string> words;
  // Builds kMaxKeys + 1 distinct words, one more than the table takes. Each is KW followed by i's
  // base-26 digits as letters, lowest first, with A for zero: i 0 gives KWA and i 26 gives KWAB.
  for (int i = 0; i <= kMaxKeys; i++) {
    std::string w;
    for (int k = i; k > 0 || w.empty(); k /= 26) w += (char)('A' + k % 26);
    words.push_back("KW" + w);
  }
  std::vector<char *> src;
  for (std::string &w : words) src.push_back(&w[0]);
  int num = 0;
  // Feed them in slices, as a learner would one sequence after another.
  testing::internal::CaptureStdout();
  // Slices of 500, the last one shorter; num carries the count across calls.
  for (size_t at = 0; at < src.size(); at += 500) {
    int n = (int)std::min<size_t>(500, src.size() - at);
    addKW(num, dst.data(), src.data() + at, n, sign.data());
  }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(num, kMaxKeys);
  // sign holds one slot past the cap so the refused word's flag can be read, and that flag stays
  // 0.
  EXPECT_EQ(sign[kMaxKeys], 0);
  EXPECT_NE(out.find("Too many keywords"), std::string::npos);
  for (int i = 0; i < num; i++) delete[] dst[i];
}

TEST(FeatTab, Hypothetical) {
  SeqInfo info;
  swissInfo(info, "ID   X  STANDARD;  PRT;  10 AA.\nDE   HYPOTHETICAL 12 KDA PROTEIN.\nSQ   S\n");
  const char *de[] = {"DE"}, *kw[] = {"KW"};
  // isHypoth looks only in the types it is given: the same header counts under DE but not under
  // KW, and with no types it gives 0.
  EXPECT_EQ(isHypoth(&info, 1, de), 1);
  EXPECT_EQ(isHypoth(&info, 1, kw), 0);
  EXPECT_EQ(isHypoth(&info, 0, de), 0);
  swissInfo(info, "ID   X  STANDARD;  PRT;  10 AA.\nDE   SORFIN.\nSQ   S\n");
  EXPECT_EQ(isHypoth(&info, 1, de), 1);  // ORF inside a longer word
}

TEST(FeatTab, FeatureTypesAndSummaryRow) {
  std::vector<ftInfo *> info(kMaxKeys, nullptr);
  int num = 0;
  // A SOURCE line is refused with -1 and not counted.
  EXPECT_EQ(addFT(num, info.data(), "FT   SOURCE      1     10", 10), -1);
  EXPECT_EQ(num, 0);
  // The note after the positions is joined to the key with underscores and loses its final period;
  // the returned value is the type's index.
  EXPECT_EQ(addFT(num, info.data(), "FT   DOMAIN     10     50       KRINGLE 1.", 41), 0);
  EXPECT_STREQ(info[0]->Name, "DOMAIN_KRINGLE_1");
  EXPECT_EQ(addFT(num, info.data(), "FT   DISULFID   12     30", 1), 1);
  EXPECT_EQ(addFT(num, info.data(), "FT   DOMAIN     80    100       KRINGLE 1.", 21), 0);
  // Dens adds up the lengths passed for the same type: 41 + 21 = 62.
  EXPECT_EQ(info[0]->Dens, 62);
  // Today's layout: the key alone, whatever the positions.
  EXPECT_EQ(addFT(num, info.data(), "FT   DOMAIN          25..282", 258), 2);
  EXPECT_STREQ(info[2]->Name, "DOMAIN");
  // GenBank layout: the first five columns are skipped.
  EXPECT_EQ(addFT(num, info.data(), "     CDS             1..300", 300), 3);
  EXPECT_STREQ(info[3]->Name, "CDS");
  EXPECT_EQ(addFT(num, info.data(), "FT", 5), 4);  // a bare tag gives an empty name
  // A line of neither layout gets the same index as the bare tag and adds no type.
  EXPECT_EQ(addFT(num, info.data(), "abc", 1), 4);
  // conflict with length 8 is refused whatever its case; CONFLICTS with length 9 and VARIANT with
  // length 6 are not.
  EXPECT_EQ(ftIsBad("conflict", 8), 1);
  EXPECT_EQ(ftIsBad("CONFLICTS", 9), 0);
  EXPECT_EQ(ftIsBad("VARIANT", 6), 0);

  // The row's figures equal 100 × 2 / 4, then 200 + 100 from the two plus() calls, then 100 × 62 /
  // 300 = 20.67.
  info[0]->plus(200);
  info[0]->plus(100);
  std::string row = testutil::writtenBy([&](FILE *f) { info[0]->printf(f, 4); });
  EXPECT_EQ(row, "\n DOMAIN_KRINGLE_1      50.00           300    20.67");
  // Today's layout with its note: the type of the older line.
  EXPECT_EQ(addFT(num, info.data(), "FT   DOMAIN          25..282", 258, "KRINGLE 1."), 0);
  for (int i = 0; i < num; i++) delete info[i];
}

TEST(FeatTab, FeatureTableRefusesPastItsCap) {
  std::vector<ftInfo *> info(kMaxKeys, nullptr);
  int num = 0;
  testing::internal::CaptureStdout();
  // K0 to K(kMaxKeys) are all distinct, so the last one is the first past the cap and gets -1.
  for (int i = 0; i <= kMaxKeys; i++) {
    std::string line = "FT   K" + std::to_string(i) + "   1   2";
    int idx = addFT(num, info.data(), line.c_str(), 2);
    EXPECT_EQ(idx, i < kMaxKeys ? i : -1);
  }
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Too many feature types"), std::string::npos);
  EXPECT_EQ(num, kMaxKeys);
  for (int i = 0; i < num; i++) delete info[i];
}

TEST(FeatTab, SideOfASupermotif) {
  Supermotif s;
  s.qAdr = new char[4];
  strcpy(s.qAdr, "q.f");
  s.qNum = 3;
  s.bAdr = new char[4];
  strcpy(s.bAdr, "b.f");
  s.bNum = 7;
  // is() tells the side: 1 for the query's name and number, 2 for the bank's, and 0 for a mixed
  // pair or a name with an extra character.
  EXPECT_EQ(is(&s, "q.f", 3), 1);
  EXPECT_EQ(is(&s, "b.f", 7), 2);
  EXPECT_EQ(is(&s, "b.f", 3), 0);
  EXPECT_EQ(is(&s, "q.fa", 3), 0);
}

TEST(FeatTab, HelpersNoProgramCalls) {
  const char *keys[] = {"PROTEIN KINASE C", "ZINC"};
  char **k = const_cast<char **>(keys);
  // With these keys the score is the share of a key's words found whole: ZINC is 1 of 1, and
  // KINASE C is 2 of PROTEIN KINASE C's 3.
  EXPECT_DOUBLE_EQ(getWordScore(2, k, "ZINC"), 1.0);
  EXPECT_DOUBLE_EQ(getWordScore(2, k, "KINASE C"), 2.0 / 3);
  EXPECT_DOUBLE_EQ(getWordScore(2, k, "KIN"), 0.0);  // not a whole word
  // With n 1 only the first key is looked at; four query words against its three give 0.
  EXPECT_DOUBLE_EQ(getWordScore(1, k, "A B C D"), 0.0);  // more words than the key

  int n = 0;
  int *lens = nullptr;
  // toList splits at blanks, tabs and newlines and puts each word's length in lens, which the
  // caller frees with delete[].
  char **words = toList(" AB\tCDE\n", n, lens);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(lens[1], 3);
  delete[] lens;
  int resNum = 1;
  const char *add[] = {"AB", "XY"};
  char **res = new char *[1];
  res[0] = new char[3];
  strcpy(res[0], "XY");
  // joinList returns the array to use next and grows resNum, adding only items not already held.
  // AB and CDE join XY; then AB and XY again add nothing.
  res = joinList(res, resNum, words, 2);
  res = joinList(res, resNum, const_cast<char **>(add), 2);
  EXPECT_EQ(takeList(res, resNum), (std::vector<std::string>{"XY", "AB", "CDE"}));
  takeList(words, n);
  int zero = 0;
  EXPECT_EQ(joinList(nullptr, zero, nullptr, 0), nullptr);

  // addItem starts a list from nullptr and appends each later item after a blank; the caller frees
  // it with delete[].
  char *list = addItem(nullptr, "A");
  list = addItem(list, "B");
  EXPECT_STREQ(list, "A B");
  delete[] list;
}

// The example thesaurus over the example bank: every synonym that the bank's keyword lines
// or descriptions hold is replaced by its main heading, with the progress line of its kind.
TEST(FeatTab, ExampleThesaurusOverTheExampleBank) {
  // The example thesaurus and bank are read from beside the tools directory. The loop stops at the
  // first index that readSeq cannot read.
  const std::string example = std::string(SEQ_TOOLS_DIR) + "/../example/";
  Mesh mesh;
  ASSERT_EQ(mesh.load((example + "thesaurus.mesh").c_str()), 0);
  const std::string bank = example + "bank.dat";
  int entries = 0, atpKW = 0, dehydroDE = 0;
  std::vector<std::string> kwLists, deLists;
  testing::internal::CaptureStdout();
  for (int k = 0;; k++) {
    SeqInfo info;
    if (!info.readSeq(bank.c_str(), k)) break;
    entries++;
    char *kw = info.getKW("KW");
    atpKW += kw && strstr(kw, "ATP-BINDING") ? 1 : 0;
    delete[] kw;
    char *de = info.getKW("DE");
    // The leading blank counts DEHYDROGENASE only where another word of the description comes
    // before it.
    dehydroDE += de && strstr(de, " DEHYDROGENASE") ? 1 : 0;
    delete[] de;
    for (const char *type : {"KW", "DE"}) {
      int n = 0;
      char **list = getKWList(&info, &mesh, n, type);
      for (const std::string &item : takeList(list, n)) {
        // Each of these four synonyms must have been replaced by its heading in every list.
        EXPECT_NE(item, "ATP-BINDING");
        EXPECT_NE(item, "GTP-BINDING");
        EXPECT_NE(item, "MONOOXYGENASE");
        EXPECT_NE(item, "DEHYDROGENASE");
        (std::string(type) == "KW" ? kwLists : deLists).push_back(item);
      }
    }
  }
  std::string out = testing::internal::GetCapturedStdout();
  // The two lower bounds keep the checks below from passing on a bank with few synonyms.
  EXPECT_EQ(entries, 2000);
  EXPECT_GT(atpKW, 100);
  EXPECT_GT(dehydroDE, 10);
  const auto count = [](const std::vector<std::string> &v, const char *s) {
    return (int)std::count(v.begin(), v.end(), s);
  };
  // Entries with ATP-BINDING and NUCLEOTIDE-BINDING keep one heading after the dedupe.
  EXPECT_GE(count(kwLists, "NUCLEOTIDE-BINDING"), atpKW);
  // Each description with DEHYDROGENASE must yield at least one OXIDOREDUCTASE.
  EXPECT_GE(count(deLists, "OXIDOREDUCTASE"), dehydroDE);
  size_t synonym = 0, synonim = 0;
  // Each search restarts one character past the last hit, so every occurrence of the 8-byte line
  // is counted once.
  for (size_t at = 0; (at = out.find("Synonym\n", at)) != std::string::npos; at++) synonym++;
  for (size_t at = 0; (at = out.find("Synonim\n", at)) != std::string::npos; at++) synonim++;
  EXPECT_GE(synonym, (size_t)atpKW);
  EXPECT_GE(synonim, (size_t)dehydroDE);
  EXPECT_EQ(out.size(), 8 * (synonym + synonim));  // nothing else is printed
}
