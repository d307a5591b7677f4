// The DOS naming rules as pure functions: paths, 8.3 names, aliases of host
// names, masks, and which mounts become drives.
#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/codepage437.h"
#include "platform/dos_mounts.h"

namespace spw {
namespace {

// Texts here are written in UTF-8 and compared in code page 437.
std::string cp(std::string_view utf8) {
  // One byte for a character matters for the lengths too: "Ä" has two bytes in UTF-8 and would
  // count twice against the eight of a name.
  return utf8ToCp437(utf8);
}

TEST(DosNames, PathsAreTakenApart) {
  // Empty parts from doubled or final backslashes are dropped, while ".." stays a part and is not
  // resolved here. A drive is a letter: "1:" remains an ordinary part, and ":\" is not absolute
  // because the text does not begin with the backslash. Drive 0 means that none was given.
  const struct {
    std::string text;
    char drive;
    bool absolute;
    std::vector<std::string> parts;
  } cases[] = {
      {"c:\\Bilder\\\\Alt\\", 'C', true, {"Bilder", "Alt"}},
      {"BILDER", 0, false, {"BILDER"}},
      {"D:", 'D', false, {}},
      {"D:..\\X", 'D', false, {"..", "X"}},
      {"\\", 0, true, {}},
      {"", 0, false, {}},
      {"1:\\X", 0, false, {"1:", "X"}},
      {":\\", 0, false, {":"}},
  };
  for (const auto& c : cases) {
    DosPath path = parseDosPath(c.text);
    EXPECT_EQ(path.drive, c.drive) << c.text;
    EXPECT_EQ(path.absolute, c.absolute) << c.text;
    EXPECT_EQ(path.parts, c.parts) << c.text;
  }
}

TEST(DosNames, UpperCaseTakesTheUmlautsThatHaveCapitals) {
  EXPECT_EQ(upperDos(cp("abcxyz äöü é å ç æ ñ")), cp("ABCXYZ ÄÖÜ É Å Ç Æ Ñ"));
  // No capital in the code page: they stay, as do capitals and signs.
  EXPECT_EQ(upperDos(cp("à â ê ß ÄÖÜ 0~_")), cp("à â ê ß ÄÖÜ 0~_"));
}

TEST(DosNames, EightThreeNames) {
  // The base has one to eight characters and the extension, if there is a point, one to three.
  // Small letters are valid as they stand; blanks, wildcards, separators, control characters and a
  // second point are not.
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"BILD.SPW", true},
      {"bild.spw", true},
      {"ABCDEFGH.IJK", true},
      {"A", true},
      {"A.B", true},
      {"~1", true},
      {"BILD~1.SPW", true},
      {"#-_$!@", true},
      {cp("ÄRGER.PCX"), true},
      {"ABCDEFGHI.SPW", false},
      {"BILD.SPWX", false},
      {"BILD.", false},
      {".SPW", false},
      {".", false},
      {"..", false},
      {"", false},
      {"A.B.C", false},
      {"MEIN BILD", false},
      {"*.SPW", false},
      {"BILD?.SPW", false},
      {"A\\B", false},
      {"C:BILD", false},
      {"A+B", false},
      {"A,B", false},
      {"A;B", false},
      {"A=B", false},
      {"A[B]", false},
      {"A|B", false},
      {"A<B>", false},
      {"A\"B", false},
      {"A/B", false},
      {std::string("A\x01"), false},
      {std::string("A\x7f"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidDosName(c.name), c.valid) << c.name;
}

TEST(DosNames, TypedNamesInDosForm) {
  // Blanks at the end are dropped, but one in front makes the name invalid. A name that is too
  // long is refused and not cut, so "ABCDEFGHIJ.SPW" has no DOS form.
  const struct {
    std::string typed;
    std::optional<std::string> form;
  } cases[] = {
      {"bild.spw", "BILD.SPW"},         {"Bild.Spw   ", "BILD.SPW"}, {cp("ärger"), cp("ÄRGER")},
      {"BILD~1.SPW", "BILD~1.SPW"},     {"*.SPW", std::nullopt},     {".SPW", std::nullopt},
      {"ABCDEFGHIJ.SPW", std::nullopt}, {" BILD.SPW", std::nullopt}, {"   ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dosFormOfTypedName(c.typed), c.form) << c.typed;
}

TEST(DosNames, HostNamesGetTheirOwnNameOrAnAlias) {
  // An alias is at most six characters of the base, a tilde and a number. The last point starts
  // the extension, which is cut to three: "x.tar.gz" becomes XTAR~1.GZ and "bild.jpeg" BILD~1.JPE.
  // If no character of the base is left, the number stands alone, as in ~1.SPW.
  const struct {
    std::vector<std::string> host;
    std::vector<std::string> dos;  // UTF-8, at the same index
  } cases[] = {
      {{"bild.spw", "PIC.PCX", "noext"}, {"BILD.SPW", "PIC.PCX", "NOEXT"}},
      // Equal but for case: the first in byte order keeps the name.
      {{"bild.spw", "BILD.SPW", "Bild.spw"}, {"BILD~2.SPW", "BILD.SPW", "BILD~1.SPW"}},
      {{"ärger.spw", "Ärger.spw"}, {"ÄRGER~1.SPW", "ÄRGER.SPW"}},
      // A real name of the alias's form is taken first.
      {{"Langer Dateiname.spw", "LANGER~1.SPW"}, {"LANGER~2.SPW", "LANGER~1.SPW"}},
      {{"Übersicht.pcx", "öl.spw"}, {"ÜBERSI~1.PCX", "ÖL.SPW"}},
      // Too long, blanks, several points, no code page form of a character.
      {{"mein bild.spw", "a.b.spw", "bild.jpeg", "x.tar.gz", "€uro.spw", "日本.spw"},
       {"MEINBI~1.SPW", "AB~1.SPW", "BILD~1.JPE", "XTAR~1.GZ", "URO~1.SPW", "~1.SPW"}},
      // Characters that DOS names may not hold are left out of the alias.
      {{"a+b=c.spw", "[x].p,c"}, {"ABC~1.SPW", "X~1.PC"}},
      // Hidden names get none.
      {{".versteckt", ".", "..", "sichtbar"}, {"", "", "", "SICHTBAR"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (const std::string& name : c.dos) expected.push_back(cp(name));
    EXPECT_EQ(assignDosNames(c.host), expected) << c.host[0];
    // The same names whatever order the directory gives them in.
    std::vector<std::string> reversed(c.host.rbegin(), c.host.rend());
    // The answers follow the order of the input, so they are turned round again before they are
    // compared.
    std::vector<std::string> names = assignDosNames(reversed);
    std::reverse(names.begin(), names.end());
    EXPECT_EQ(names, expected) << c.host[0];
  }
}

TEST(DosNames, AliasesNumberOnWithAShorterBase) {
  std::vector<std::string> host;
  // The zeros in front make the byte order equal to the order of the numbers; without them
  // picture-10 would come before picture-2 and take an earlier alias.
  for (int i = 1; i <= 120; ++i)
    host.push_back("picture-" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + ".spw");
  std::vector<std::string> dos = assignDosNames(host);
  EXPECT_EQ(dos[0], "PICTUR~1.SPW");
  EXPECT_EQ(dos[8], "PICTUR~9.SPW");
  // Base, tilde and number share eight characters: one digit leaves six for the base, two leave
  // five, three leave four.
  EXPECT_EQ(dos[9], "PICTU~10.SPW");
  EXPECT_EQ(dos[98], "PICTU~99.SPW");
  EXPECT_EQ(dos[99], "PICT~100.SPW");
}

TEST(DosNames, AliasesAreUniqueAndValidForAnyNames) {
  // A fixed seed gives the same names in every run, so a failure can be repeated.
  std::mt19937 random(8);
  // Chosen to collide: pairs that differ in case, "~" and "1" that can form a real name looking
  // like an alias, and signs that an alias has to leave out.
  const std::string letters[] = {"a", "B", "~", "1", ".", " ", "ä", "Ä", "é", "€", "+", "x", "X"};
  for (int round = 0; round < 200; ++round) {
    // A directory cannot hold a name twice, so repeated ones fall away and a round may have fewer
    // than forty names.
    std::set<std::string> unique;
    for (int n = 0; n < 40; ++n) {
      std::string name;
      for (int k = random() % 14 + 1; k > 0; --k) name += letters[random() % std::size(letters)];
      unique.insert(name);
    }
    std::vector<std::string> host(unique.begin(), unique.end());
    std::vector<std::string> dos = assignDosNames(host);
    std::set<std::string> seen;
    for (size_t i = 0; i < host.size(); ++i) {
      if (host[i][0] == '.') {
        EXPECT_EQ(dos[i], "") << host[i];
        continue;
      }
      EXPECT_TRUE(isValidDosName(dos[i])) << host[i] << " -> " << dos[i];
      // An alias is already in upper case, so changing it again must alter nothing.
      EXPECT_EQ(upperDos(dos[i]), dos[i]) << host[i];
      EXPECT_TRUE(seen.insert(dos[i]).second) << host[i] << " -> " << dos[i] << " twice";
    }
  }
}

TEST(DosNames, MasksMatchTheDosWay) {
  // Base and extension are matched apart. A "?" past the end of a part matches nothing, so "AB?.*"
  // finds AB.SPW, but in "A?C.*" it needs a character. A mask base longer than eight is cut:
  // "ABCDEFGHIJ.SPW" finds ABCDEFGH.SPW. "*" alone takes any extension, while "BILD" without a
  // point finds just the name without one.
  const struct {
    std::string name, mask;
    bool matches;
  } cases[] = {
      {"X.SP", "*.SP?", true},
      {"X.SPW", "*.SP?", true},
      {"X.S", "*.SP?", false},
      {"X.SPW", "*", true},
      {"NOEXT", "*", true},
      {"X.SPW", "*.*", true},
      {"X.SPW", "*.spw", true},
      {"X.SPW", "*.SPW", true},
      {"X.PCX", "*.SPW", false},
      {"X.SP", "*.sp ", true},
      {"X.SPW", "*.sp ", false},
      {"NOEXT", "*.", true},
      {"X.SPW", "*.", false},
      {"BILD.SPW", "B*.SPW", true},
      {"ABILD.SPW", "B*.SPW", false},
      {"ABC.SPW", "A?C.*", true},
      {"AC.SPW", "A?C.*", false},
      {"AB.SPW", "AB?.*", true},
      {"ABCDEFGH.SPW", "ABCDEFGHIJ.SPW", true},
      {cp("ÄRGER.SPW"), cp("ärger.*"), true},
      {"BILD.SPW", "bild.spw", true},
      {"BILD.SPW", "BILD", false},
      {"BILD", "BILD", true},
      {".", "*.*", true},
      {"..", "*", true},
      {".", "*.SPW", false},
      {"..", "*.SPW", false},
      {"X.SPW", "*.SP*", true},
      {"X.SPW", "?.???", true},
  };
  for (const auto& c : cases) EXPECT_EQ(matchesDosMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

TEST(DosMounts, TheMountsUnderMediaAndMntBecomeDrivesInPathOrder) {
  const std::string mountinfo =
      "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
      "40 28 8:17 / /media/anna/STICK rw,nosuid - vfat /dev/sdb1 rw\n"
      "41 28 8:33 / /run/media/anna/Mein\\040Stick rw - vfat /dev/sdc1 rw\n"
      "42 28 8:49 / /run/media/otto/FREMD rw - vfat /dev/sdd1 rw\n"
      "43 28 8:1 / /mnt rw - ext4 /dev/sda1 rw\n"
      "44 43 8:2 / /mnt/daten rw - ext4 /dev/sda2 rw\n"
      "45 28 0:50 / /mediathek rw - tmpfs tmpfs rw\n"
      "46 28 0:51 / /home rw - ext4 /dev/sda3 rw\n"
      "47 40 8:18 / /media/anna/STICK rw - vfat /dev/sdb2 rw\n"
      "kaputt\n"
      "48 28 0:52 / /media/anna/CD\\134ROM ro - iso9660 /dev/sr0 ro\n";
  // The damaged line is skipped, and the point that is mounted twice counts twice here; the list
  // of drives below names it once.
  EXPECT_EQ(mountPointsOf(mountinfo).size(), 10u);
  // A blank is written as \040 and a backslash as \134 in this table, so the escapes have to be
  // undone before the path can be used.
  EXPECT_EQ(mountPointsOf(mountinfo)[2], "/run/media/anna/Mein Stick");
  // Otto's stick is left out because the folder under /run/media belongs to another user.
  // /mediathek shows that whole path parts are compared and not just the beginning of the text.
  EXPECT_EQ(driveMountPoints(mountinfo, "anna"),
            (std::vector<std::string>{"/media/anna/CD\\ROM", "/media/anna/STICK", "/mnt", "/mnt/daten",
                                      "/run/media/anna/Mein Stick"}));
  // Without a user name nothing under /run/media is taken; the other places do not depend on it.
  EXPECT_EQ(driveMountPoints(mountinfo, ""),
            (std::vector<std::string>{"/media/anna/CD\\ROM", "/media/anna/STICK", "/mnt", "/mnt/daten"}));
}

TEST(DosMounts, APulledStickKeepsItsLetterAndMovesNoOther) {
  // Letters start at E: and follow the order of the list; the first argument is the assignment so
  // far, empty at the beginning.
  std::map<char, std::string> lettered = letterMountPoints({}, {"/media/a", "/media/b", "/mnt"});
  EXPECT_EQ(lettered, (std::map<char, std::string>{{'E', "/media/a"}, {'F', "/media/b"}, {'G', "/mnt"}}));
  // /media/a pulled, /media/0 put in: it sorts first but takes the next letter.
  lettered = letterMountPoints(lettered, {"/media/0", "/media/b", "/mnt"});
  // E: stays reserved for the missing mount point, so a later path can neither take the letter
  // over nor shift the others.
  EXPECT_EQ(lettered, (std::map<char, std::string>{
                          {'E', "/media/a"}, {'F', "/media/b"}, {'G', "/mnt"}, {'H', "/media/0"}}));
  // Put back, it is E: again; the letters run out at Z.
  std::vector<std::string> many = {"/media/a"};
  // Numbers from 100 on have the same length, so their text order is also their number order.
  for (int i = 0; i < 30; ++i) many.push_back("/mnt/" + std::to_string(100 + i));
  lettered = letterMountPoints(lettered, many);
  EXPECT_EQ(lettered['E'], "/media/a");
  EXPECT_EQ(lettered.size(), 22u);
  EXPECT_EQ(lettered.rbegin()->first, 'Z');
  EXPECT_EQ(lettered['I'], "/mnt/100");
}

}  // namespace
}  // namespace spw
