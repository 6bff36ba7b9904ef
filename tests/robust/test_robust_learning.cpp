// Bad inputs for orisk and vantel, one table row each: motif and statistics files cut short,
// absurd or of another kind, option words at the end of the line, side and column files.
#include <thread>

#include <algorithm>

#include "robust_programs.h"

using namespace robust;
using testutil::readFile;

namespace {
// A cut of the motif file whole after whole lines ends inside a block when the line after it
// is a motif line: the refusal names the cut's last line.
std::string cutInBlock(const std::string &whole, const std::string &cut, const std::string &name) {
  // Precondition: cut is a prefix of whole, so the compare starts inside or at the end of whole.
  // The six characters after the cut must be five spaces and a quote, so the next line is a motif
  // line. When the cut is the whole file, the compare sees an empty tail and returns "": no
  // refusal is expected.
  if (whole.compare(cut.size(), 6, "     '") != 0) return "";
  // The line number is the count of newlines in the cut, which ends on a newline. For example, a
  // cut "Q\nSupermotif\n" counts 2, naming its last line.
  return "\n Motif file " + name + " is cut short at line " + std::to_string(std::count(cut.begin(), cut.end(), '\n'));
}
}  // namespace

// ---- orisk and vantel ----

TEST_F(RobustLearning, OriskInputsAndOptions) {
  // An absolute path serves both as the source of the motif text and as the motif argument of the
  // absolute-path row.
  const std::string absMot = path("m.txt");
  // mesh.idx is copied into the test directory so that "-M mesh.idx" and path("mesh.idx") both
  // name a readable thesaurus.
  put("mesh.idx", readFile(testutil::dataPath("vantel/fixture/mesh.idx")));
  // These copies go through toCrOnly; the first two rows expect them refused with a "classic Mac"
  // message and codes 5 and 6.
  put("cr.mot", toCrOnly(readFile(absMot)));
  put("cr.mesh", toCrOnly(readFile(path("mesh.idx"))));
  // The fifo is fed the motif text and lives until the test ends, so it outlasts every row that
  // opens m.fifo.
  FedFifo fifo(path("m.fifo"), readFile(absMot));
  // Each row gives a label, orisk's words, the expected exit code and a text expected in its
  // output. Refusals of the whole command line share code 1, a missing file 4, unreadable content
  // 5, an output that can't be made 3, and a bad thesaurus 6.
  std::vector<Row> rows = {
      {"CR-only motif file", {"cr.mot", "s.sta"}, 5, "\n Motif file cr.mot has classic Mac"},
      {"CR-only thesaurus", {"m.txt", "s.sta", "-M", "cr.mesh"}, 6, "Thesaurus file cr.mesh has"},
      {"no words", {}, 1, "USAGE: orisk"},
      {"motif file alone", {"m.txt"}, 1, "USAGE: orisk"},
      {"three numbers and no result", {"m.txt", "0", "20", "1"}, 1, "USAGE: orisk motif_file"},
      {"two numbers", {"m.txt", "0", "20", "s.sta"}, 1, "USAGE: orisk motif_file"},
      {"step 0", {"m.txt", "0", "20", "0", "s.sta"}, 1, "USAGE: orisk motif_file"},
      {"max below min", {"m.txt", "20", "0", "1", "s.sta"}, 1, "USAGE: orisk motif_file"},
      {"result in option form", {"m.txt", "-s.sta"}, 1, "USAGE: orisk"},
      {"missing motif file", {"nope.mot", "s.sta"}, 4, "Can't open motifs file nope.mot"},
      {"empty motif file", {"empty", "s.sta"}, 5, "Can't read any motif from file empty"},
      {"garbage motif file", {"garbage", "s.sta"}, 5, "Can't read any motif from file garbage"},
      {"directory as motif file", {"adir", "s.sta"}, 4, "\n Can't open motifs file adir."},
      {"pipe as motif file", {"m.fifo", "s.sta"}, 4, "\n Motif file m.fifo is a pipe, not a regular file: it can't be indexed or read twice; save it to a file first"},
      {"pipe as motif file, given range", {"m.fifo", "0", "20", "1", "s.sta"}, 2, "\n Motif file m.fifo is a pipe, not a regular file: it can't be indexed or read twice; save it to a file first"},
      {"report as motif file", {"report.txt", "0", "20", "1", "m.txt", "-C", "c.col"}, 5, "motif from file report.txt"},
      {"a bank that is not there", {"three.mot", "s.sta"}, 0, "Can't read sequnce very_long_bank_name.dat 0"},
      {"a learning run", {"m.txt", "s.sta", "-KW", "KW", "DE", "CC", "-I", "-F"}, 0, "There are 6 motifs"},
      {"absolute motif path", {absMot, "s.sta", "-C", path("c.txt")}, 0, ""},
      {"D as the last word", {"m.txt", "s.sta", "-D"}, 0, ""},
      {"D values without digits", {"m.txt", "s.sta", "-D", "e"}, 0, ""},
      {"D mon without a count", {"m.txt", "s.sta", "-D", "mon"}, 0, ""},
      {"D with huge counts", {"m.txt", "s.sta", "-D", "equ99999999999_99999999999"}, 0, ""},
      {"C as the last word", {"m.txt", "s.sta", "-C"}, 0, ""},
      {"absolute result and thesaurus paths", {"m.txt", path("abs.sta"), "-M", path("mesh.idx")}, 0, ""},
      {"a range of too many bins", {"m.txt", "0", "1e9", "0.001", "s.sta"}, 1, "USAGE: orisk motif_file"},
      {"a range with an exponent and a sign", {"m.txt", "0e0", "+20", "1", "s.sta"}, 0, ""},
      {"nan in the range", {"m.txt", "nan", "20", "1", "s.sta"}, 1, "USAGE: orisk motif_file"},
      {"a word after the result", {"m.txt", "0", "20", "1", "s.sta", "t.sta", "-I"}, 1,
       "\n Word t.sta is neither an option nor a number of the power range\nExtracting"},
      {"M and KW as the last words", {"m.txt", "s.sta", "-KW", "KW", "-M"}, 0, ""},
      {"KW without types", {"m.txt", "s.sta", "-KW"}, 0, ""},
      {"missing thesaurus", {"m.txt", "s.sta", "-M", "nope.mesh", "-C", "c.col"}, 6, "Can't read thesaurus nope.mesh"},
      {"garbage thesaurus", {"m.txt", "s.sta", "-M", "garbage"}, 6, "Can't read thesaurus garbage"},
      {"directory as thesaurus", {"m.txt", "s.sta", "-M", "adir"}, 6, "Cant't open mesh file adir\n Can't read"},
      {"directory as column file", {"m.txt", "s.sta", "-C", "adir"}, 3, "Can't create column file adir"},
      {"column file is the result", {"m.txt", "s.sta", "-C", "s.sta"}, 3, "Column file s.sta would overwrite s.sta"},
      {"column file is the motif file", {"m.txt", "s.sta", "-C", "m.txt"}, 3, "Column file m.txt would overwrite m.txt"},
      {"column file in a missing directory", {"m.txt", "s.sta", "-C", "nodir/c.txt"}, 3, "Can't create column file nodir"},
      {"result is a directory", {"m.txt", "adir"}, 3, "Can't create file adir"},
      {"result in a missing directory", {"m.txt", "nodir/s.sta"}, 3, "Can't create file nodir/s.sta"},
      {"result in a missing directory, a column file there", {"m.txt", "nodir/s.sta", "-KW", "KW", "-C", "old.out"}, 3,
       "Can't create file nodir/s.sta"},
      {"result judged before the column file", {"m.txt", "adir", "-C", "nodir/c"}, 3, "Can't create file adir"},
  };
  // The rows run in order in one directory, so the files they leave behind are checked afterwards.
  runRows(kOrisk, rows);
  EXPECT_TRUE(exists("c.txt"));  // an absolute path after -C names the column file
  // abs.sta is written by the "absolute result and thesaurus paths" row; finding a Feature Table
  // in it shows that absolute result paths are honoured.
  EXPECT_NE(readFile(path("abs.sta")).find(" Feature Table"), std::string::npos);
}

TEST_F(RobustLearning, OriskCutAndAbsurdMotifFiles) {
  std::vector<Row> rows;
  // A cut motif file holds a block once it holds the first block's first motif line.
  const std::string mot = readFile(path("m.txt"));
  // This finds the start of the line after the first Supermotif line. In "Q\nSupermotif\n
  // 'x\n", the first find gives 1, the newline search from 2 gives 12, and firstMotif is 13, where
  // the motif line begins.
  const size_t firstMotif = mot.find('\n', mot.find("\nSupermotif") + 1) + 1;
  // Each name from cuts is a cut copy already written in the test directory, which is why it is
  // read back through path(n).
  for (const std::string &n : cuts("m.txt", ".mot", true)) {
    // Cuts that do not reach past the first motif line skip cutInBlock; they are refused for
    // holding no motif, with no fixed text.
    const std::string cut = readFile(path(n)), told = cut.size() > firstMotif ? cutInBlock(mot, cut, n) : "";
    // Exit code 0 needs both the first motif line and a cut that falls between blocks; a cut
    // without the first motif line, or one ending inside a block, gives 5.
    const int code = cut.size() > firstMotif && told.empty() ? 0 : 5;
    rows.push_back({"cut motif file", {n, "s.sta", "-KW", "KW", "DE"}, code, told});
    // The same cut with an explicit power range must give the same code and text as the run
    // without one.
    rows.push_back({"cut motif file, given range", {n, "0", "20", "1", "s.sta", "-I"}, code, told});
  }
  // Dividing sizeof by the element size counts the entries, which holds only while kOddBlocks is a
  // real array.
  for (size_t i = 0; i < sizeof kOddBlocks / sizeof kOddBlocks[0]; i++) {
    const std::string name = "odd" + std::to_string(i) + ".mot";
    // The odd block goes ahead of the whole motif file, after its own query line, so the real
    // blocks still follow it and the run is expected to succeed.
    put(name, std::string("Query: odd\n\n") + kOddBlocks[i] + readFile(path("m.txt")));
    rows.push_back({"absurd block", {name, "s.sta", "-KW", "KW", "-I"}, 0, ""});
    rows.push_back({"absurd block, given range", {name, "0", "100", "1", "s.sta", "-KW", "KW"}, 0, ""});
  }
  runRows(kOrisk, rows);
}

TEST_F(RobustLearning, VantelInputsAndOptions) {
  put("nosup.mot", "Query: x\n\n");
  std::string noQuery = readFile(path("m.txt"));
  // The replacement has the same 16 characters, so offsets stay valid. Searching again from at
  // moves on, because the text there no longer matches. Query number 0 becomes 77, which the row
  // expects b.sp not to hold.
  for (size_t at = 0; (at = noQuery.find("b.sp      0 b.sp", at)) != std::string::npos;)
    noQuery.replace(at, 16, "b.sp     77 b.sp");
  put("noquery.mot", noQuery);
  put("absurd.sta",
      " ZINC KW_statistics\nminPow  0.00 maxPow 20.00 stepPow  1.00 numPow 99999999 Freq 0.5 Prob 0\n"
      "Pow 0 1\nqXbX 0.1\n");
  // The grid has max below min, a negative step, nan and inf values; the row expects this to be
  // accepted with code 0.
  put("negative.sta",
      " ZINC KW_statistics\nminPow  9.00 maxPow -20.00 stepPow  -1.00 numPow 3 Freq nan Prob -1\n"
      "Pow nan -1 1e308\nqXbX 0.1 2 -3\nq_XbX inf 0 0\n");
  // One block each: a numPow below zero, at the least int, past int; rows shorter than numPow
  // or missing; a header as the last line; names that are empty.
  const std::string grid = "minPow  0.00 maxPow 20.00 stepPow  1.00 numPow ";
  // This supplies three values per row to match numPow 3, continuing the grid line after the
  // numPow field.
  const std::string rows3 = " Freq 0.5 Prob 0\nPow 0 4 19\nqXbX 0.1 0.5 0.9\nq_XbX 0.9 0.5 0.1\n";
  put("negnum.sta", "\n\n ZINC KW_statistics\n" + grid + "   -3" + rows3);
  put("minnum.sta", "\n\n ZINC KW_statistics\n" + grid + "-2147483648" + rows3);
  put("hugenum.sta", "\n\n ZINC KW_statistics\n" + grid + "99999999999999" + rows3);
  put("shortrows.sta", "\n\n DOMAIN_KRINGLE_1 FT_statistics\n" + grid + "    3 Freq 0.5 Prob 0\nPow 0 4\n"
                       "qXbX 0.1 0.9\nq_XbX 0.9\n\n\n ZINC KW_statistics\n" + grid +
                       "    3 Freq 0.5 Prob 0\nPow 0\nqXbX 0.1\nq_XbX\n");
  put("norows.sta", "\n\n ZINC KW_statistics\n" + grid + "    2 Freq 0.5 Prob 0\n");
  put("headlast.sta", "\n\n ZINC KW_statistics");
  // The three headers have a blank name, a blank name with type FT, and nothing before
  // "_statistics"; all are expected to run with code 0.
  put("noname.sta", "\n\n  KW_statistics\n" + grid + "    3" + rows3 + "\n\n FT_statistics\n" + grid +
                        "    3" + rows3 + "\n\n_statistics\n" + grid + "    3" + rows3);
  // The rows expect vantel's side files to take the statistics file's stem with .inf or .pro.
  // x.sta therefore makes x.inf, which is also the motif argument in a row below.
  put("x.sta", readFile(path("golden.sta")));
  // What orisk writes when it keeps no block: the tables and the segmentation line.
  const std::string golden = readFile(path("golden.sta"));
  // The copy stops at the first blank-line pair after "dividing".
  put("noblock.sta", golden.substr(0, golden.find("\n\n", golden.find("dividing"))));
  // x.inf and y.pro hold real motif and statistics text, so the clash is caught on names, not on
  // unreadable content.
  put("x.inf", readFile(path("m.txt")));
  put("y.pro", readFile(path("golden.sta")));
  const std::string abs = path("golden.sta");
  put("cr.sta", toCrOnly(golden));
  put("cr.mot", toCrOnly(readFile(path("m.txt"))));
  // One fifo feeds motif text and the other feeds statistics, one for each "pipe" row.
  FedFifo fifo(path("m.fifo"), readFile(path("m.txt"))), stats(path("s.fifo"), golden);
  // vantel's codes differ from orisk's: 2 for files that can't be opened or made, 3 for motifs, 4
  // for the query bank, and 5 for statistics.
  std::vector<Row> rows = {
      {"FIFO as statistics", {"s.fifo", "m.txt", "p.txt"}, 2, "Statistics file s.fifo is a pipe"},
      {"CR-only statistics", {"cr.sta", "m.txt", "p.txt"}, 5, "\n Statistics file cr.sta has"},
      {"CR-only motif file", {"golden.sta", "cr.mot", "p.txt"}, 3, "\n Motif file cr.mot has"},
      {"no words", {}, 1, "USAGE: vantel"},
      {"two file names", {"golden.sta", "m.txt"}, 1, "USAGE: vantel"},
      {"missing statistics", {"nope.sta", "m.txt", "p.txt"}, 2, "Can't open statistics file nope.sta"},
      {"missing motif file", {"golden.sta", "nope.mot", "p.txt"}, 2, "Can't open motif file nope.mot"},
      {"motif file without supermotifs", {"golden.sta", "nosup.mot", "p.txt"}, 3,
       "Can't read any motif from file nosup.mot"},
      {"garbage motif file", {"golden.sta", "garbage", "p.txt"}, 3, "Can't read any motif from file garbage"},
      {"query not in its bank", {"golden.sta", "noquery.mot", "p.txt"}, 4,
       "Can't read sequnece number 77 from file b.sp"},
      {"empty statistics", {"empty", "m.txt", "p.txt"}, 5, "Can't read any statistics from file empty"},
      {"garbage statistics", {"garbage", "m.txt", "p.txt"}, 5, "Can't read any statistics from file garbage"},
      {"directory as statistics", {"adir", "m.txt", "p.txt"}, 2, "Can't open statistics file adir"},
      {"report as statistics", {"report.txt", "m.txt", "p.txt", "-C", "c.col", "-D"}, 5, "statistics from file report.txt"},
      {"statistics without a block", {"noblock.sta", "m.txt", "p.txt"}, 5, "Can't read any statistics from file noblock.sta"},
      {"directory as motif file", {"golden.sta", "adir", "p.txt"}, 2, "Can't open motif file adir"},
      {"pipe as motif file", {"golden.sta", "m.fifo", "p.txt"}, 2, "\n Motif file m.fifo is a pipe, not a regular file: it can't be indexed or read twice; save it to a file first"},
      {"directory as query bank", {"golden.sta", "adir.1", "p.txt"}, 4, "Can't read sequnece number 1 from file adir"},
      {"no supermotif, and options", {"golden.sta", "empty", "p.txt", "-C", "c.col", "-D"}, 3, "motif from file empty"},
      {"query not in its bank, and options", {"golden.sta", "noquery.mot", "p.txt", "-C", "c.col", "-D"}, 4, "number 77 from file b.sp"},
      {"absurd numPow", {"absurd.sta", "m.txt", "p.txt"}, 5, "\n Statistics file absurd.sta is cut short at line 3"},
      {"negative numPow", {"negnum.sta", "m.txt", "p.txt"}, 0, "Motif number 0"},
      {"least int numPow", {"minnum.sta", "m.txt", "p.txt"}, 0, "Motif number 0"},
      {"numPow past int", {"hugenum.sta", "m.txt", "p.txt"}, 5, "\n Statistics file hugenum.sta is cut short at line 5"},
      {"rows shorter than numPow", {"shortrows.sta", "m.txt", "p.txt", "-S"}, 5, "\n Statistics file shortrows.sta is cut short at line 5"},
      {"a block without rows", {"norows.sta", "m.txt", "p.txt"}, 5, "\n Statistics file norows.sta is cut short at line 4"},
      {"a header as the last line", {"headlast.sta", "m.txt", "p.txt"}, 5, "\n Statistics file headlast.sta is cut short at line 3"},
      {"empty names and types", {"noname.sta", "m.txt", "p.txt"}, 0, "Motif number 0"},
      {"negative and non-finite grid", {"negative.sta", "m.txt", "p.txt"}, 0, ""},
      {"side file is the result", {"golden.sta", "m.txt", "golden.inf"}, 2,
       "Side file golden.inf would overwrite golden.inf"},
      {"side file is the column file", {"golden.sta", "m.txt", "p.txt", "-C", "golden.pro"}, 2,
       "Side file golden.pro would overwrite golden.pro"},
      {"side file is the motif file", {"x.sta", "x.inf", "p.txt"}, 2, "Side file x.inf would overwrite x.inf"},
      {"side file is the statistics file", {"y.pro", "m.txt", "p.txt"}, 2, "Side file y.pro would overwrite y.pro"},
      {"M and C valueless", {"golden.sta", "m.txt", "p.txt", "-M", "-C"}, 0, ""},
      {"garbage thesaurus", {"golden.sta", "m.txt", "p.txt", "-M", "garbage"}, 6, "Can't read thesaurus garbage"},
      {"missing thesaurus", {"golden.sta", "m.txt", "p.txt", "-M", "nope.mesh", "-C", "c.col", "-D"}, 6, "thesaurus nope.mesh"},
      {"directory as thesaurus", {"golden.sta", "m.txt", "p.txt", "-M", "adir"}, 6, "Cant't open mesh file adir\n Can't read"},
      {"absolute paths", {abs, path("m.txt"), path("p.txt"), "-D", "-S"}, 0, ""},
      {"result in a missing directory", {"golden.sta", "m.txt", "nodir/p.txt"}, 2,
       "Can't create result file nodir/p.txt"},
      {"result is a directory", {"golden.sta", "m.txt", "adir"}, 2, "Can't create result file adir"},
      {"result in a missing directory, and options", {"golden.sta", "m.txt", "nodir/p.txt", "-C", "old.out", "-D"},
       2, "Can't create result file nodir/p.txt"},
  };
  runRows(kVantel, rows);
}

TEST_F(RobustLearning, VantelCutStatisticsAndMotifFiles) {
  std::vector<Row> rows;
  for (const std::string &n : cuts("golden.sta", ".sta", false)) {
    // A cut holds statistics once it holds the header line of a block, and is then refused.
    const bool stats = readFile(path(n)).find("_statistics") != std::string::npos;
    // Only the message prefix is checked, since the line number differs from cut to cut. A cut
    // lacking any header reads as holding no statistics.
    rows.push_back({"cut statistics", {n, "m.txt", "p.txt", "-S"}, 5,
                    stats ? "\n Statistics file " + n + " is cut short at line " : "Can't read any statistics from file " + n});
  }
  // A cut motif file names its query once it holds the first block's first motif line.
  const std::string mot = readFile(path("m.txt"));
  // This is the same first-motif offset as in the orisk test.
  const size_t firstMotif = mot.find('\n', mot.find("\nSupermotif") + 1) + 1;
  for (const std::string &n : cuts("m.txt", ".mot", true)) {
    const std::string cut = readFile(path(n)), told = cutInBlock(mot, cut, n);
    // Without the first motif line, vantel finds no motif and exits with 3, where orisk used 5.
    if (cut.size() <= firstMotif)
      rows.push_back({"cut motif file", {"golden.sta", n, "p.txt"}, 3, "Can't read any motif from file"});
    else
      rows.push_back({"cut motif file", {"golden.sta", n, "p.txt"}, told.empty() ? 0 : 3, told.empty() ? "Motif number 0" : told});
  }
  for (size_t i = 0; i < sizeof kOddBlocks / sizeof kOddBlocks[0]; i++) {
    const std::string name = "odd" + std::to_string(i) + ".mot";
    // Here the odd block follows the whole motif file, so it is read after every real block.
    put(name, readFile(path("m.txt")) + kOddBlocks[i]);
    rows.push_back({"absurd block", {"golden.sta", name, "p.txt"}, 0, "Motif number 0"});
  }
  runRows(kVantel, rows);
}

// Outputs replaced whole or not at all: a write past a file-size limit (as on a full disk)
// ends the run and leaves every file as it was, the first output or a later one failing; a
// link keeps its place and the file it names gets the output, which keeps its mode; a pipe
// is written directly.
TEST_F(RobustLearning, OutputsWrittenWhole) {
  // Each output first holds "old\n", so any partial or complete write would change the hashes
  // checked below.
  for (const char *f : {"s.sta", "c.col", "golden.inf", "golden.pro", "p.txt"}) testutil::writeFile(path(f), "old\n");
  const std::vector<std::string> learn = {"m.txt", "s.sta", "-KW", "KW", "DE", "-C", "c.col"};
  const std::vector<std::string> predict = {"golden.sta", "m.txt", "p.txt", "-C", "c.col"};
  // A log already at the limit, as on a full disk: its first line can't be written.
  TempDir logs;
  // At 65536 bytes with a file-size limit of the same size, not even one more byte fits the log.
  const long full = 1 << 16;
  writeFile(logs.file("log"), std::string(full, '.'));
  std::vector<std::string> learnLogged = learn, searchLogged = {"p.prm", "banks.lst", "query.dat", "r.txt"};
  // The last word appends standard output to the full log, as the expected "Can't write standard
  // output" message shows.
  for (std::vector<std::string> *a : {&learnLogged, &searchLogged}) a->push_back(">>" + logs.file("log"));
  const std::string logFull = "\n Can't write standard output: File too large\n";
  // limit is the file-size limit passed to run; message defaults to the prefix shared by the write
  // refusals.
  struct Case { std::string prog; std::vector<std::string> args; long limit; std::string message = " Can't write "; } cases[] = {
      {kOrisk, learn, 100}, {kVantel, predict, 100}, {kVantel, predict, 2000},  // 2000: two written, ".pro" not
      {kOrisk, learnLogged, full, logFull}, {kSearch, searchLogged, full, logFull}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.limit);
    const auto was = hashes(true);
    // Every case must end with code 11, and the hashes taken before and after must match, so no
    // output in the directory changed.
    expectOutcome(run(c.prog, c.args, dir.path(), c.limit), 11, c.message);
    EXPECT_EQ(hashes(true), was);
  }
  // This plain run writes s.sta, the reference for the link and pipe outputs below, which use the
  // same words.
  expectOutcome(run(kOrisk, {"m.txt", "s.sta", "-KW", "KW"}, dir.path()), 0, "");
  ASSERT_EQ(symlink("t.sta", path("l.sta").c_str()), 0);  // names no file yet
  // umask can only be read by setting it, so the old mask is put straight back.
  const mode_t mask = umask(0);
  umask(mask);
  for (mode_t mode : {mode_t(0666 & ~mask), mode_t(0600)}) {  // made new, then replaced
    expectOutcome(run(kOrisk, {"m.txt", "l.sta", "-KW", "KW"}, dir.path()), 0, "");
    struct stat st;
    // lstat looks at the link itself, so S_ISLNK proves the link was not replaced by a regular
    // file.
    ASSERT_EQ(lstat(path("l.sta").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(path("t.sta")), readFile(path("s.sta")));
    ASSERT_EQ(stat(path("t.sta").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode);
    // Setting 0600 makes the second pass check that a replaced target keeps a mode unlike the
    // umask default.
    chmod(path("t.sta").c_str(), 0600);
  }
  // The pipe's reader holds a writing end too, so that it waits for the run whatever it does.
  ASSERT_EQ(mkfifo(path("f.sta").c_str(), 0600), 0);
  // Opening the read end without blocking lets open return before any writer exists; the test's
  // own write end then keeps the pipe from reaching end of file when orisk closes its copy.
  const int rd = open(path("f.sta").c_str(), O_RDONLY | O_NONBLOCK), wr = open(path("f.sta").c_str(), O_WRONLY);
  // Clearing the flags makes the reader's reads block again instead of failing while the pipe is
  // empty.
  fcntl(rd, F_SETFL, 0);
  std::string piped;
  std::thread reader([&] {
    char buf[4096];
    // The loop stops at end of file, which comes only after every write end is closed, or at an
    // error.
    for (ssize_t n; (n = read(rd, buf, sizeof buf)) > 0;) piped.append(buf, (size_t)n);
  });
  expectOutcome(run(kOrisk, {"m.txt", "f.sta", "-KW", "KW"}, dir.path()), 0, "");
  // Closing the last write end after the run lets the reader see end of file, so join returns.
  close(wr);
  reader.join();
  close(rd);
  EXPECT_EQ(piped, readFile(path("s.sta")));
  // This scan covers the failed runs above as well as the link and pipe runs.
  for (const auto &e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().string().find(".unfinished-"), std::string::npos) << e.path();
}
