// Bad inputs shared by the programs: results named like inputs, inputs, unreadable entries.
#include "robust_programs.h"

using namespace robust;
using testutil::readFile;

// ---- a result named like an input ----

// No program writes its result over a file it reads, whatever name the file goes by.
TEST_F(RobustLearning, NoResultOverAnInput) {
  // A one-line bank list naming b.sp; the search rows that use it also pass b.sp as the query, so
  // one file is both bank and query.
  put("list.lst", "b.sp\n");
  // A parameter file that, unlike the others, names a matrix with !m, so the matrix rows of search
  // and tervex Reduce have a file to guard.
  put("m.prm", "!c colors.txt\n!e code.txt\n!m tiny.mat\n");
  // A two-letter matrix, A and R, small enough to write inline; it only has to exist and be named
  // by m.prm.
  put("tiny.mat", "Tiny matrix\n   A  R\nA  4\nR -1  5\n");
  put("ctr", readFile(path("prot.dat")));  // a bank named ctr, then (for tervex) a motif file
  // A bank list whose one bank is ctr; the expected text "Progress file ctr would overwrite ctr"
  // shows the program's own progress file goes by that name, so the bank collides with it.
  put("ctr.lst", "ctr\n");
  // The thesaurus index copied from vantel's fixture, so orisk's -M option reads a real file whose
  // name a result or column file then reuses.
  put("mesh.idx", readFile(testutil::dataPath("vantel/fixture/mesh.idx")));
  // A file that starts like statistics, so vantel reads it as input in the listing rows while the
  // -D side file goes by the same name.
  put("fun_dist.txt", "Motif earlier.mot\n");
  // Lets plevit's rows check that banks named only by a later supermotif, and their indexes, are
  // guarded as well as those of the first block.
  put("two.mot", readFile(path("three.mot")) + readFile(path("m.txt")));  // b.sp in its second block
  // Standard output sent to a file that is also named as the result.
  TempDir logs;
  // The log sits in its own temporary directory, so its path is absolute and outside the working
  // directory; same is the message tail shared by every standard-output row.
  const std::string log = logs.file("log.txt"), toLog = ">" + log, same = "is also standard output";
  // Each row holds a name, the arguments, the expected exit code and a piece of the expected
  // message; search's arguments are parameter file, bank list, query and result, and each
  // collision here ends with -7.
  runRows(kSearch, {
      {"standard output", {"p.prm", "list.lst", "b.sp", "/dev/stdout", toLog}, -7, "Result file /dev/stdout " + same},
      {"the log's own name", {"p.prm", "list.lst", "b.sp", log, toLog}, -7, same},
      {"query file", {"p.prm", "list.lst", "b.sp", "./b.sp"}, -7, "Result file ./b.sp would overwrite b.sp"},
      {"parameter file", {"p.prm", "list.lst", "b.sp", "p.prm"}, -7, "would overwrite p.prm"},
      {"bank list", {"p.prm", "list.lst", "b.sp", "list.lst"}, -7, "would overwrite list.lst"},
      {"listed bank", {"p.prm", "banks.lst", "b.sp", "prot.dat"}, -7, "would overwrite prot.dat"},
      {"index of a listed bank", {"p.prm", "banks.lst", "b.sp", "prot.idx"}, -7, "would overwrite prot.idx"},
      {"letter groups", {"p.prm", "banks.lst", "b.sp", "colors.txt"}, -7, "would overwrite colors.txt"},
      {"genetic code", {"p.prm", "banks.lst", "b.sp", "adir/../code.txt"}, -7, "adir/../code.txt would overwrite code.txt"},
      {"matrix", {"m.prm", "banks.lst", "b.sp", "tiny.mat"}, -7, "would overwrite tiny.mat"},
      {"a bank named ctr", {"p.prm", "ctr.lst", "b.sp", "r.txt"}, -7, "Progress file ctr would overwrite ctr"},
      {"a query file named ctr", {"p.prm", "banks.lst", "ctr", "r.txt"}, -7, "Progress file ctr would overwrite ctr"},
      {"a result named ctr", {"p.prm", "banks.lst", "b.sp", "./ctr"}, -7, "would overwrite"},
  });
  // ctr now holds a motif file, so tervex can read it as input (as adir/../ctr) and still meet the
  // progress file of the same name.
  put("ctr", readFile(path("m.txt")));
  // Tervex ends each collision with 6; spellings such as adir/../p.prm and ./code.txt show the
  // check compares the files named, not the strings given.
  runRows(kTervex, {
      {"standard output", {"p.prm", "m.txt", "/dev/fd/1", toLog}, 6, same},
      {"input", {"p.prm", "m.txt", "m.txt"}, 6, "Result file m.txt would overwrite m.txt"},
      {"input, Reduce", {"p.prm", "m.txt", "m.txt", "-R"}, 6, "would overwrite m.txt"},
      {"parameter file", {"p.prm", "m.txt", "adir/../p.prm"}, 6, "would overwrite p.prm"},
      {"bank of the set", {"p.prm", "m.txt", "b.sp", "-S"}, 6, "would overwrite b.sp"},
      {"index of a bank of the set", {"p.prm", "m.txt", "b.idx"}, 6, "Result file b.idx would overwrite b.idx"},
      {"bank of the list", {"p.prm", "m.txt", "prot.dat", "-B", "banks.lst"}, 6,
       "would overwrite prot.dat"},
      {"the list of B", {"p.prm", "m.txt", "./banks.lst", "-B", "banks.lst"}, 6, "./banks.lst would overwrite banks.lst"},
      {"query file that Shorten reads", {"p.prm", "three.mot", "query.dat", "-S"}, 6, "would overwrite query.dat"},
      {"progress file over the input", {"p.prm", "adir/../ctr", "r.mot", "-B", "banks.lst"}, 6, "ctr would overwrite adir/../ctr"},
      {"progress file over the result", {"p.prm", "m.txt", "./ctr", "-B", "banks.lst"}, 6, "Progress file ctr would overwrite ./ctr"},
      {"named letter groups", {"p.prm", "m.txt", "colors.txt"}, 6, "would overwrite colors.txt"},
      {"named code, Base", {"p.prm", "m.txt", "./code.txt", "-B", "banks.lst"}, 6, "would overwrite code.txt"},
      {"named matrix, Reduce", {"m.prm", "m.txt", "adir/../tiny.mat", "-R"}, 6, "would overwrite tiny.mat"},
  });
  // Orisk ends with 3; the -C rows show that its column file is checked like the result and
  // reported as "Column file".
  runRows(kOrisk, {
      {"standard output", {"m.txt", "/proc/self/fd/1", toLog}, 3, same},
      {"motif file", {"m.txt", "m.txt"}, 3, "Result file m.txt would overwrite m.txt"},
      {"bank", {"m.txt", "b.sp", "-KW", "KW"}, 3, "would overwrite b.sp"},
      {"index of a bank", {"m.txt", "b.idx", "-KW", "KW"}, 3, "would overwrite b.idx"},
      {"column file over an index", {"m.txt", "s.sta", "-C", "./b.idx"}, 3, "Column file ./b.idx would overwrite b.idx"},
      {"thesaurus", {"m.txt", "0", "20", "1", "mesh.idx", "-M", "mesh.idx"}, 3, "would overwrite mesh.idx"},
      {"column file over the motif file", {"m.txt", "s.sta", "-C", "./m.txt"}, 3, "Column file ./m.txt would overwrite m.txt"},
      {"column file over a bank", {"m.txt", "s.sta", "-KW", "KW", "-C", "b.sp"}, 3, "Column file b.sp would overwrite b.sp"},
      {"column file over the thesaurus", {"m.txt", "s.sta", "-M", "mesh.idx", "-C", "mesh.idx"}, 3, "Column file mesh.idx would"},
  });
  // Vantel ends with 2; with -D it also writes a side file, fun_dist.txt, which is checked against
  // the inputs and the result alike.
  runRows(kVantel, {
      {"standard output", {"golden.sta", "m.txt", "/dev/stdout", toLog}, 2, same},
      {"statistics", {"golden.sta", "m.txt", "golden.sta"}, 2, "Result file golden.sta would overwrite golden.sta"},
      {"motif file", {"golden.sta", "m.txt", "m.txt"}, 2, "would overwrite m.txt"},
      {"thesaurus", {"golden.sta", "m.txt", "garbage", "-M", "garbage"}, 2, "would overwrite garbage"},
      {"bank", {"golden.sta", "m.txt", "b.sp"}, 2, "would overwrite b.sp"},
      {"index of a bank", {"golden.sta", "m.txt", "b.idx"}, 2, "would overwrite b.idx"},
      {"listing over the statistics", {"fun_dist.txt", "m.txt", "p.txt", "-D"}, 2, "Side file fun_dist.txt would overwrite"},
      {"listing over the thesaurus", {"golden.sta", "m.txt", "p.txt", "-D", "-M", "./fun_dist.txt"}, 2, "would overwrite ./fun_dist.txt"},
      {"result over the listing", {"golden.sta", "m.txt", "fun_dist.txt", "-D"}, 2, "Result file fun_dist.txt would overwrite"},
  });
  // Plevit ends with 5, but in "names swapped" report.txt is refused as a motif file (3) before
  // three.mot, named as result, can be touched.
  runRows(kPlevit, {
      {"standard output", {"m.txt", "/dev/stdout", toLog}, 5, same},
      {"motif file", {"m.txt", "m.txt"}, 5, "Result file m.txt would overwrite m.txt"},
      {"matrix file", {"m.txt", "tiny.mat", "tiny.mat"}, 5, "would overwrite tiny.mat"},
      {"code file", {"-a", "m.txt", "code.txt", "none", "code.txt"}, 5, "would overwrite code.txt"},
      {"names swapped", {"report.txt", "three.mot"}, 3, "Can't load motif from file report.txt"},
      {"first query file", {"three.mot", "adir/../query.dat"}, 5, "would overwrite query.dat"},
      {"a later bank", {"two.mot", "b.sp"}, 5, "Result file b.sp would overwrite b.sp"},
      {"index of a later bank", {"two.mot", "b.idx"}, 5, "Result file b.idx would overwrite b.idx"},
  });
}

// ---- every input before any output ----

// Search and tervex (each method) check the parameter file, its files and the bank list alike.
TEST_F(RobustLearning, SearchAndTervexCheckEveryInputFirst) {
  // Counts the files that file() writes, so each inline text gets its own name: 1.in, 2.in and so
  // on.
  int n = 0;
  // Turns a row's file field into a name: a text ending in a line end is content and is written to
  // the next numbered file, anything else is already a name; back() needs a field that is not
  // empty.
  auto file = [&](const std::string &text) {  // a text that ends a line is a file's bytes
    if (text.back() == '\n') put(std::to_string(++n) + ".in", text);
    // Tests the same last byte again, so the name returned is the one just written.
    return text.back() == '\n' ? std::to_string(n) + ".in" : text;
  };
  // A file in the bank list's place (list 1) or the parameter file's; tervex 0: not every method.
  const std::string ok = "!c colors.txt\n!e code.txt\n";
  // The explicit length 10 keeps the NUL that a C string would stop at, and drops the literal's
  // final line end; the split literal keeps E from being read as a further hex digit of \x7f.
  // Counting A, G, line end, S, T makes the NUL byte 6, as the message says.
  put("bin.col", std::string("AG\nST\0\x7f" "ELF\n", 10));
  // Starts with the three-byte UTF-8 byte order mark; the bytes are counted from the file's start,
  // so 3 + A, G, line end, S, T = 8 makes \x01 byte 9.
  put("bombin.col", "\xEF\xBB\xBF" "AG\nST\x01");
  // Lines ended by carriage returns alone, and FIFOs without a writer (never opened).
  for (const char *f : {"colors.txt", "code.txt", "p.prm", "three.mot"})
    put(std::string("cr-") + f, toCrOnly(readFile(path(f))));
  // A bank list whose two names are ended by carriage returns alone.
  put("cr.lst", "prot.dat\rquery.dat\r");
  // A SubBase whose header, empty line and entry line all end in carriage returns alone.
  put("cr.sub", "SubBase\r\rprot.dat 1\r");
  // mkfifo fails if the name already exists, and the test stops there; the rows expect each pipe
  // to be refused by name.
  for (const char *f : {"fifo.dat", "fifo.mat"}) ASSERT_EQ(mkfifo(path(f).c_str(), 0600), 0);
  // search and tervex hold the two programs' expected exit codes, which differ per row: a
  // directory as matrix gives -3 for search but 9 for tervex.
  const struct { bool list; const char *what; std::string file; int search, tervex; const char *message; } rows[] = {
      {0, "directory as parameter file", "adir", -2, 2, "\n Can't open file with parameters adir"},
      {0, "no letter groups", "noc.prm", 111, 0, "\n Can't open file with color file (null)"},
      {0, "directory as letter groups", ok + "!c adir\n", 111, 111, "\n Can't open file with color file adir"},
      {0, "directory as genetic code", ok + "!e adir\n", 111, 111, "\n Can't open file with translation code adir"},
      {0, "binary letter groups", ok + "!c bin.col\n", 111, 111,
       "\n Byte 6 of the letter groups is code 0, which no letter group holds\n Can't open file with color file bin.col"},
      {0, "marked binary letter groups", ok + "!c bombin.col\n", 111, 111, "\n Byte 9 of the letter groups is code 1,"},
      {0, "directory as matrix", ok + "!m adir\n", -3, 9, "Weight matrix adir\n Can't load parameter file"},
      {0, "missing matrix", ok + "!m nosuch.mat\n", -3, 9, "Weight matrix nosuch.mat\n Can't load parameter file"},
      {0, "genetic code as matrix", ok + "!m code.txt\n", -3, 9, "\n File code.txt is no weight matrix"},
      {0, "garbage as matrix", ok + "!m garbage\n", -3, 9, "\n File garbage is no weight matrix"},
      {0, "a word for a number", ok + "!P four\n", -3, 9, "\n Parameter !P: four is not a number\n Can't load"},
      {0, "nan for a number", ok + "!P nan\n", -3, 9, "\n Parameter !P: nan is not a number\n Can't load"},
      {0, "words for integers", ok + "!L abc\n!M abc\n", -3, 9, "!L: abc is not a number\n Parameter !M: abc is not"},
      {0, "CR-only parameter file", "cr-p.prm", -3, 9, "Parameter file cr-p.prm has classic Mac"},
      {0, "CR-only letter groups", ok + "!c cr-colors.txt\n", 111, 111,
       "\n Letter groups file cr-colors.txt has classic Mac line ends"},
      {0, "CR-only genetic code", ok + "!e cr-code.txt\n", 111, 111, "file cr-code.txt has clas"},
      {0, "CR-only matrix", ok + "!m cr-code.txt\n", -3, 9, "\n Matrix file cr-code.txt has"},
      {0, "FIFO as matrix", ok + "!m fifo.mat\n", -3, 9, "\n Matrix file fifo.mat is a pipe"},
      {1, "missing bank list", "nope.lst", -4, -4, "\n Can't open file with base list nope.lst"},
      {1, "directory as bank list", "adir", -4, -4, "\n Can't open file with base list adir"},
      {1, "missing bank in the list", "nope.dat\n", 111, 111, "\n Base nope.dat isn't valid"},
      {1, "directory in the list", "adir\n", 111, 111, "\n Base adir isn't valid"},
      {1, "bank of 23 lines as bank list", "query.dat", 111, 111,
       "\n Bank list file query.dat is a Swiss-Prot/EMBL bank, not a list of banks"},
      {1, "CR-only bank list", "cr.lst", 111, 111, "\n Bank list file cr.lst has classic Mac"},
      {1, "FIFO in the bank list", "prot.dat\nfifo.dat\n", 111, 111, "file fifo.dat is a pipe"},
      {1, "compressed bank in the list", "prot.dat\ngz.dat\n", 99, 99, "gz.dat is gzip-compressed; decompress it first"},
  };
  // With no !c line the letter-group name stays unset, which the messages print as "(null)"; the
  // table names this file rather than writing it inline.
  put("noc.prm", "!e code.txt\n");  // letter groups are for every method but Reduce
  // Base translates nucleic pieces against the protein banks: without a code it must stop first.
  put("noe.prm", "!c colors.txt\n");
  // A nucleic bank and its index from plevit's data, so Base meets an entry it has to translate.
  for (const char *f : {"nuc.dat", "nuc.idx"}) put(f, readFile(testutil::dataPath(std::string("plevit/") + f)));
  // One supermotif from query.dat entry 0 to nuc.dat entry 0; with noe.prm, Base needs a genetic
  // code it doesn't have, and tervex must end with 111.
  put("nuc.mot", "Supermotif query.dat 0 nuc.dat 0 1.00 1 query-bank\n     '+' 0 0 5 1 1\n");
  // The same block against prot.dat needs no translation, so noe.prm is enough and tervex ends
  // with 0.
  put("prot.mot", "Supermotif query.dat 0 prot.dat 0 1.00 1 query-bank\n     '+' 0 0 5 1 1\n");
  // The tervex list starts with rows that the table can't hold: no letter groups for each method
  // but Reduce, and the genetic code needed only when Base translates.
  std::vector<Row> search, each, tervex = {{"no letter groups", {"noc.prm", "m.txt", "old.out", "-F"}, 111, "color file (null)"},
                                           {"no letter groups", {"noc.prm", "m.txt", "old.out", "-S"}, 111, "color file (null)"},
                                           {"no letter groups", {"noc.prm", "m.txt", "old.out", "-B", "banks.lst"}, 111, "(null)"},
                                           {"no genetic code, Base translating", {"noe.prm", "nuc.mot", "old.out", "-B", "banks.lst"}, 111,
                                            "\n Can't open file with translation code (null)"},
                                           {"no genetic code, Base not translating", {"noe.prm", "prot.mot", "r.mot", "-B", "banks.lst"}, 0, ""}};
  for (const auto &r : rows) {
    // prm is the tested file itself in parameter-file rows, and p.prm when the tested file stands
    // in for the bank list.
    const std::string f = file(r.file), prm = r.list ? "p.prm" : f;
    // Every table row becomes one search row, with the tested file in its parameter-file or
    // bank-list place.
    search.push_back({r.what, {prm, r.list ? f : "banks.lst", "query.dat", "old.out"}, r.search, r.message});
    // Bank-list rows reach tervex only through -B, the one tervex method here that takes a bank
    // list.
    if (r.list) tervex.push_back({r.what, {prm, "m.txt", "old.out", "-B", f}, r.tervex, r.message});
    // Parameter-file rows with a nonzero tervex code join each, which is run once per method
    // below.
    if (!r.list && r.tervex) each.push_back({r.what, {prm, "m.txt", "old.out"}, r.tervex, r.message});
  }
  // Inputs of the wrong kind, the motif file named as result (a mistake that once emptied it).
  each.insert(each.end(), {
      {"missing input", {"p.prm", "nope.mot", "m.txt"}, 4, "\n Can't open file with motifs nope.mot"},
      {"directory as input", {"p.prm", "adir", "m.txt"}, 4, "\n Can't open file with motifs adir"},
      {"a report as input", {"p.prm", "report.txt", "m.txt"}, 5, "\n Given file report.txt neither MOTIFS nor SUB_BASE"},
      {"SubBase without a body", {"p.prm", file("SubBase\n\n"), "m.txt"}, 3, "isn't the SubBase"},
      {"CR-only SubBase", {"p.prm", "cr.sub", "m.txt"}, 3, "\n SubBase file cr.sub has classic"},
      {"CR-only motif file", {"p.prm", "cr-three.mot", "m.txt"}, 5, "Motif file cr-three.mot has"},
  });
  runRows(kSearch, search);
  runRows(kTervex, tervex);
  // The rows in each go through eachMethod, while those in tervex keep the one method they name.
  runRows(kTervex, eachMethod(each));
}

// ---- entries that can't be read ----

// Each bank's fault is told by name; a run that could read no entry ends with 10 and prints no
// alignment (plevit refuses its first supermotif's banks of no kind). The directory shows last lines.
TEST_F(RobustLearning, UnreadableEntries) {
  // Bank, the message every program must print for it, and plevit's exit code; adir has no
  // message, so each program's own text is expected instead.
  const struct { const char *bank, *message; int plevit; } banks[] = {
      {"noidx.dat", "\n No index file noidx.idx: entries of noidx.dat past 0 can't be read; make it with tools/mkidx.py", 10},
      {"x.fa", "\n Index x.idx of bank x.fa does not fit; remake it with tools/mkidx.py", 10},
      {"edited.dat", "\n Index edited.idx of bank edited.dat does not fit; remake it with tools/mkidx.py", 10},
      {"gz.dat", "\n Unknown bank format: gz.dat is gzip-compressed; decompress it first", 99},
      {"adir", nullptr, 4},
      {"cut.dat", "\n Entry 2 PEPT_MOUSE of bank cut.dat is cut short: the file ends before its \"//\" line", 10},
      {"fifo.dat", "\n Bank file fifo.dat is a pipe, not a regular file", 4},
      {"fifoidx.dat", "\n Index file fifoidx.idx is a pipe, not a regular file", 10},
  };
  // prot.dat ending inside its entry 2; FIFOs without a writer as a bank and as an index.
  const std::string prot = readFile(path("prot.dat"));
  // Keeps prot.dat up to the line end before the "//" that closes entry 2, followed by the entry
  // whose ID line starts with NOAC; if that text were absent, npos + 1 would wrap to 0 and leave
  // cut.dat empty.
  put("cut.dat", prot.substr(0, prot.find("\n//\nID   NOAC") + 1));
  // The whole bank's index, so entry 2 is looked up in a file that now ends inside it.
  put("cut.idx", readFile(path("prot.idx")));
  // A full copy of prot.dat, so only its index, made a FIFO below, is at fault.
  put("fifoidx.dat", prot);
  for (const char *f : {"fifo.dat", "fifoidx.idx"}) ASSERT_EQ(mkfifo(path(f).c_str(), 0600), 0);
  // For the three banks made here, writes two motif files whose blocks point at the bank's entry
  // 2: suffix .0 takes query.dat entry 0 as query, .1 the bank's own entry 1; q.back() is that
  // last digit.
  for (const std::string b : {"cut.dat", "fifo.dat", "fifoidx.dat"})
    for (const std::string &q : {std::string("query.dat 0"), b + " 1"})
      put(b + "." + q.back(), "Supermotif " + q + " " + b + " 2 20.00 1 query-bank\n"
                              "     '+' 0 0 12 5000 5910000\n");
  // The supermotif of noidx.dat.0 asks for two entries, and the one in noidx.dat can't be read, so
  // plevit prints nothing and ends with 10.
  std::vector<Row> plevit = {{"nothing printed", {"noidx.dat.0", "r.rep"}, 10,
                              "\n Can't read bank sequence: noidx.dat 2\n Nothing could be printed: 1 of the 2 entries "
                              "asked for could not be read"}},
                   tervex, orisk, vantel;
  for (const auto &b : banks) {
    const std::string x = b.bank;
    // Gives the bank's own message, or the fallback passed in; each fallback names adir, the one
    // bank without a message.
    auto told = [&](const char *last) { return std::string(b.message ? b.message : last); };
    // Plevit reads the .1 files, whose query is itself an entry of the faulty bank.
    plevit.push_back({b.bank, {x + ".1", x + ".rep"}, b.plevit, told("Can't open base file adir")});
    // Both files go to tervex, and each must end with 10.
    for (const char *q : {".0", ".1"}) tervex.push_back({b.bank, {"p.prm", x + q, "r.mot"}, 10, told("\n No sequence to screen")});
    orisk.push_back({b.bank, {x + ".1", "s.sta", "-C", "c.col"}, 10, told("\n Can't read any of the 2 entries named in adir.1")});
    // In the .0 files query.dat's entry is readable but the bank's is not, so only one of the two
    // entries can be read.
    orisk.push_back({b.bank, {x + ".0", "s.sta"}, 10, told("\n Can read only one of the 2 entries named in adir.0: nothing")});
    vantel.push_back({b.bank, {"golden.sta", x + ".0", "p.txt", "-C", "c.col", "-D"}, 10,
                      told("\n Can't read any of the 1 similar entries named in adir.0: nothing to predict")});
  }
  runRows(kPlevit, plevit);
  // After plevit, no report of any bank may hold a line starting with "Power ".
  for (const auto &b : banks) EXPECT_EQ(readFile(path(b.bank + std::string(".rep"))).find("\nPower "), std::string::npos);
  runRows(kTervex, eachMethod(tervex));
  runRows(kOrisk, orisk);
  runRows(kVantel, vantel);
}
