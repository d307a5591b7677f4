/*
 * Holds the German help texts and turns them into pages ready to draw: lines in code page 437,
 * wrapped to the font's widths, with an area for each link. The first lookup that needs the table
 * builds all the pages at once; buildPage wraps the paragraphs, adds the page and end marks and
 * then searches the finished lines for the link phrases. Later lookups read the same table, which
 * does not change again. helpLineCentres supplies the line positions from which the link areas are
 * set, so its spacing and the drawing of a page must agree.
 */
#include "program/help_pages.h"

#include <map>
#include <string_view>

#include "platform/canvas.h"
#include "platform/codepage437.h"

namespace spw {
namespace {

// A page as written here, in UTF-8: "@" starts a title, "¶" a paragraph,
// "" is a blank line, anything else runs on without a mark. Paragraphs are
// broken into lines by the font's widths; the end mark and, for a topic over
// two pages, the page mark are added.
struct LinkSource {
  // Must stand in the page's lines letter for letter, because buildPage searches for it there.
  // Links are listed in reading order, since that search does not go back to earlier lines after a
  // hit.
  const char* phrase = nullptr;
  uint8_t target = 0;
};
struct PageSource {
  // The key in pages(). Gaps are allowed, but of two pages with the same number only the later one
  // would remain there.
  int number = 0;
  // 0 means no neighbour. The two parts of a topic name each other, as page 4 has next 5 and page
  // 5 has previous 4. Either value makes buildPage add a page mark, and it knows just "1/2" and
  // "2/2", so a topic cannot run over three pages.
  uint8_t previous = 0, next = 0;
  std::vector<const char*> lines;
  std::vector<LinkSource> links;
};

// Built on the first call and kept until the program ends. The literals must reach utf8ToCp437 as
// UTF-8, so the compiler has to keep that encoding.
const std::vector<PageSource>& sources() {
  static const std::vector<PageSource> pages = {
      {1,
       0,
       0,
       {"@  Inhaltsverzeichnis", "¶ Allgemeines zu Spiralwerk", "¶ Auflösung-Menü", "¶ Bedienung",
        "¶ Berechnung-Menü", "¶   Parametereingabe", "¶ Datei-Menü", "¶   Laden", "¶   Speichern",
        "¶   Drucken", "¶ Farboptionen-Menü", "¶ PCX-Format", "¶ SPW-Format", "¶ Was ist ein Fractal ?", "",
        "Wählen Sie ein Thema, indem Sie es mit der Maus anklicken, oder gehen Sie mit der Tab-Taste dorthin "
        "und drücken Sie die Eingabetaste."},
       {{"Allgemeines zu Spiralwerk", 2},
        {"Auflösung-Menü", 3},
        {"Bedienung", 4},
        {"Berechnung-Menü", 16},
        {"Parametereingabe", 17},
        {"Datei-Menü", 15},
        {"Laden", 14},
        {"Speichern", 9},
        {"Drucken", 10},
        {"Farboptionen-Menü", 18},
        {"PCX-Format", 12},
        {"SPW-Format", 11},
        {"Was ist ein Fractal ?", 19}}},
      {2,
       0,
       0,
       {"@ Allgemeines zu Spiralwerk",
        "¶Spiralwerk ist ein Programm zu Fractalen Bildern wie dem Apfelmännchen. Die Berechnung ist in "
        "mehreren Auflösungen möglich (bis 1024x768, je nach Grafikkarte) und mit verschiedenen Farbschemas.",
        "¶Die Bilder werden im eigenen Format SPW oder im Format PCX gespeichert (siehe Speichern).",
        "¶Einige Farbdrucker werden unterstützt (siehe Drucken).",
        "¶Ein Coprozessor oder ein 486 DX-Prozessor macht die Berechnung sehr viel schneller."},
       {{"Fractalen Bildern", 19}, {"Speichern", 9}, {"Drucken", 10}}},
      {3,
       0,
       0,
       {"@ Auflösung-Menü",
        "¶In diesem Menü wählen Sie die Auflösung des Bildschirms. Angeboten werden nur Auflösungen, für die "
        "in SPIRWERK.CFG eine Treibernummer steht.",
        "¶Ein Wechsel der Auflösung löscht das Bild.",
        "¶Um neu zu berechnen, ohne die Parameter zu ändern, wählen Sie 'Berechnung │ Parametereingabe' und "
        "drücken gleich OK."},
       {{"Parametereingabe", 17}}},
      {4,
       0,
       5,
       {"@ Bedienung",
        "¶Alles außer der Wahl eines neuen Bildausschnitts (Zoom In) geht auch mit der Tastatur; wer nur die "
        "Tastatur hat, nimmt dafür 'Berechnung │ Parametereingabe'.",
        "¶Menüpunkte erreichen Sie über den farbigen Buchstaben oder mit Alt und dem unterstrichenen "
        "Buchstaben, das Menü \"≡\" mit Alt+Leertaste.",
        "¶Esc zeigt und verbirgt die Menüleiste. Die rechte Maustaste zeigt und verbirgt abwechselnd den "
        "Mauszeiger und die Menüleiste.",
        "¶F1 öffnet die Hilfe.", "¶Alt-X oder Alt-F4 beenden das Programm überall."},
       {}},
      {5,
       4,
       0,
       {"¶In Dialogboxen wechseln Tab und Shift+Tab zwischen den Feldern, die Eingabetaste löst die Funktion "
        "aus, Esc verläßt die Box ohne Änderung.",
        "¶In Eingabefeldern schaltet Einfg den Überschreibmodus (roter Cursor) ein und aus.",
        "¶Jede Taste hält eine laufende Berechnung nach der aktuellen Zeile an; sie kann später fortgesetzt "
        "werden. Auch unfertige Bilder lassen sich speichern."},
       {}},
      {9,
       0,
       0,
       {"@ Speichern",
        "¶Es gibt zwei Formate: 'Datei │ Speichern (SPW)' nutzt das eigene, unkomprimierte Format SPW, "
        "'Datei │ Speichern (PCX)' das verbreitete Format PCX.",
        "¶Beim Laden wird das Format von selbst erkannt.",
        "¶Auch unfertige Bilder lassen sich speichern; ihre Berechnung kann später fortgesetzt werden."},
       {{"SPW", 11}, {"PCX", 12}}},
      {10,
       0,
       0,
       {"@ Drucken",
        "¶'Datei │ Drucken' druckt auf Farbdruckern und auf Epson- und IBM-kompatiblen 9- und "
        "24-Nadel-Druckern. Der Druckertyp steht in SPIRWERK.CFG und läßt sich für den Lauf in 'Datei │ "
        "Druckereinrichtung' ändern.",
        "¶Vor dem Druck zeigt ein Dialog einige Einstellungen, etwa die Breite des Rahmens.",
        "¶Bilder mit einem Schema der \"Variante 2\" werden ohne Helligkeitsstufen und mit einstellbarer "
        "Druckstärke gedruckt, alle anderen Schemas in vier Helligkeitsstufen ohne Stärke-Einstellung.",
        "¶Esc bricht den Druck ab."},
       {}},
      {11,
       0,
       0,
       {"@ Das SPW-Format",
        "¶Speichern und Laden gehen schnell. Das Format komprimiert nicht und braucht daher viel Platz (etwa "
        "469 kByte bei 800x600).",
        "¶Von einem symmetrischen Bild (y1 = -y2) wird nur die obere Hälfte gespeichert; die untere wird "
        "beim Laden gespiegelt.",
        "¶Wird ein kleines symmetrisches Bild mittig über ein großes unsymmetrisches geladen, gilt beim "
        "Speichern das Ganze als symmetrisch; dann ist das PCX-Format die bessere Wahl.",
        "¶Das Format ist mit anderen Programmen nicht kompatibel."},
       {{"PCX-Format", 12}}},
      {12,
       0,
       13,
       {"@ Das PCX-Format", "¶Gespeichert wird Version 3.0 mit 256 Farben.",
        "¶Anders als im SPW-Format werden die Bilder komprimiert und sind daher viel kleiner; eine "
        "Online-Plattenkomprimierung spart noch mehr, weil das Verfahren einfach ist.",
        "¶Laden und Speichern dauern länger.", "¶Viele andere Programme können PCX-Bilder lesen."},
       {{"SPW-Format", 11}}},
      {13,
       12,
       0,
       {"¶Es gibt mehrere Varianten von PCX; manche Programme können die Bilder darum vielleicht nicht "
        "laden."},
       {}},
      {14,
       0,
       0,
       {"@ Laden",
        "¶'Datei │ Laden' lädt Bilder. Die Formate SPW und PCX werden von selbst erkannt; angenommen werden "
        "nur Dateien, die dieses Programm geschrieben hat, keine fremden PCX-Dateien.",
        "¶Hat das Bild eine andere Auflösung als der Bildschirm, fragt das Programm, ob es den Bildschirm "
        "anpassen soll.",
        "¶Ist das Bild kleiner und lautet die Antwort nein, wählt ein weiterer Dialog, ob über den alten "
        "Hintergrund geladen oder dieser erst gelöscht wird, und wo das Bild liegen soll."},
       {{"SPW", 11}, {"PCX", 12}}},
      {15,
       0,
       0,
       {"@ Datei-Menü", "¶Hier werden Bilder geladen, gespeichert und gedruckt.",
        "¶Außerdem läßt sich hier das Programm beenden.", "¶Siehe auch: Laden, Speichern, Drucken."},
       {{"Laden", 14}, {"Speichern", 9}, {"Drucken", 10}}},
      {16,
       0,
       0,
       {"@ Berechnung-Menü",
        "¶Die ersten vier Punkte berechnen typische Beispiele, die als Ausgangspunkte zum Zoomen dienen.",
        "¶'Berechnung fortsetzen' setzt eine unterbrochene Berechnung fort.",
        "¶'Parametereingabe' startet eine Berechnung mit neuen Werten oder zeigt die Parameter des aktuellen "
        "Bildes.",
        "¶Der letzte Punkt vergrößert Ausschnitte eines Bildes."},
       {{"Parametereingabe", 17}}},
      {17,
       0,
       0,
       {"@ Parametereingabe-Dialog",
        "¶Sie erreichen ihn über 'Berechnung │ Parametereingabe'. Er zeigt die Parameter des aktuellen "
        "Bildes, oder die des Startbildes 'Apfelmännchen', wenn keines geladen ist.",
        "¶Die ersten vier Werte sind die waagerechten und senkrechten Grenzen.",
        "¶Die Iterationsgrenze ist der Wert, bei dessen Überschreiten die Iteration endet; die Rechentiefe "
        "ist die größte Zahl der Iterationen. Punkte, die sie erreichen, ohne die Grenze zu überschreiten, "
        "werden schwarz.",
        "¶Siehe auch 'Was ist ein Fractal?'.",
        "¶Mit OK beginnt immer eine neue Berechnung, die etwa nach einem Wechsel der Farbschemas neu "
        "rechnet."},
       {{"Berechnung", 16}, {"Was ist ein Fractal?", 19}, {"Farbschemas", 18}}},
      {18,
       0,
       0,
       {"@ Farboptionen-Menü", "¶Es gibt 24 Farbschemas.",
        "¶In Variante 1 (die ersten fünf Punkte) ergibt die Zahl der Iterationen bis zum Überschreiten der "
        "Grenze die Farbe.",
        "¶In Variante 2 ergibt sie nur die Grundfarbe; die Helligkeit hängt davon ab, wie weit die Grenze "
        "überschritten wurde.",
        "¶Ein Schema wirkt ab der nächsten Berechnung.",
        "¶Um unverändert neu zu berechnen, wählen Sie 'Berechnung │ Parametereingabe' und drücken gleich "
        "OK."},
       {{"Parametereingabe", 17}}},
      {19,
       0,
       20,
       {"@ Was ist ein Fractal ?",
        "¶Fractale sind Gebilde, die sich mit den üblichen Begriffen Punkt, Linie und Fläche nicht "
        "beschreiben lassen. Sie sind selbstähnlich, und in ihnen schlägt Ordnung in Chaos um.",
        "¶Ein Fractal entsteht, indem für jeden Bildpunkt eine komplexe Formel immer wieder berechnet "
        "(iteriert) wird; daher die langen Rechenzeiten.",
        "¶Die Mandelbrotmenge ist die Menge der komplexen Zahlen C, für die Z(n+1)=Z(n)^2+C, von Z = 0+0i "
        "aus, konvergiert. C ergibt sich aus den eingegebenen Grenzen und der Lage des Punktes auf dem "
        "Bildschirm."},
       {}},
      {20,
       19,
       0,
       {"¶Die Iteration endet, wenn Z die Iterations-grenze überschreitet; die Farbe des Punktes hängt dann "
        "von der Zahl der Iterationen ab.",
        "¶Konvergiert oder pendelt Z, endet sie bei der Rechentiefe, und der Punkt wird schwarz.",
        "¶Die zweite Formel Z(n+1)=Z(n)^3+C wählen Sie wie die Parameter mit 'Berechnung │ "
        "Parametereingabe'."},
       {{"Parametereingabe", 17}}},
  };
  return pages;
}

constexpr int kWidestLine = 370;  // pixels: the text stays clear of the well's edge
// Stands in for a blank at which a line may not break. It must not occur in a text itself, as
// restore turns each one into a blank.
constexpr char kKeepTogether = '\x01';

// Measures text as the help window draws it.
class TextMeasure {
 public:
  // Style and size must be the ones the help window draws with, or line breaks and link areas
  // drift away from the text on the screen.
  TextMeasure() { canvas_.setTextStyle(TextFont::Small, kHelpTextSize); }
  int textWidth(std::string_view text) const { return canvas_.textWidth(text); }

 private:
  ScreenCanvas canvas_;
};

// Breaks a paragraph at blanks so that every line fits; a linked phrase is
// kept on one line.
void addWrapped(const TextMeasure& measure, std::vector<std::string>& lines, std::string text, char mark,
                const std::vector<std::string>& phrases) {
  // Protects the first place of each phrase in the paragraph; a repeat further on may still be
  // broken. As blanks are replaced along the way, a phrase that contains an earlier one with
  // blanks is no longer found here.
  for (const std::string& phrase : phrases) {
    const size_t at = text.find(phrase);
    if (at == std::string::npos) continue;
    for (size_t i = at; i < at + phrase.size(); ++i)
      if (text[i] == ' ') text[i] = kKeepTogether;
  }
  // Otherwise leading blanks would be read as empty words and vanish, and "   Laden" in the table
  // of contents would lose its indent.
  for (size_t i = 0; i < text.size() && text[i] == ' '; ++i) text[i] = kKeepTogether;  // indents stay
  // Lines are measured with real blanks, since the placeholder's width in the font may differ.
  auto restore = [](std::string line) {
    for (char& c : line)
      if (c == kKeepTogether) c = ' ';
    return line;
  };
  std::string line;
  size_t pos = 0;
  // An empty text still passes through once and gives one line. After the last word blank is
  // text.size(), so pos ends one beyond it and the loop stops.
  while (pos <= text.size()) {
    size_t blank = text.find(' ', pos);
    if (blank == std::string::npos) blank = text.size();
    const std::string word = text.substr(pos, blank - pos);
    const std::string tried = line.empty() ? word : line + ' ' + word;
    // If the line is 360 pixels wide and the next word would make it 375, the line is closed and
    // the word starts a new one. A word too wide by itself is still accepted on an empty line, so
    // the loop moves on. The + 1 leaves room for the mark in front.
    if (!line.empty() && (measure.textWidth(restore(tried)) > kWidestLine ||
                          tried.size() + 1 > static_cast<size_t>(kHelpLineLength))) {
      lines.push_back(mark + restore(line));
      // Only the first line of a paragraph bears its mark; the '\0' put before the others is
      // removed again in buildPage.
      mark = '\0';
      line = word;
    } else {
      line = tried;
    }
    pos = blank + 1;
  }
  // The last line is still open when the words run out.
  lines.push_back(mark + restore(line));
}

// Lines and link areas are laid out once from the font's own widths, so each
// area covers its phrase whatever the wording.
HelpPage buildPage(const PageSource& source) {
  const TextMeasure measure;
  HelpPage page;
  page.previous = source.previous;
  page.next = source.next;
  std::vector<std::string> phrases;
  // The phrases go through the same conversion as the lines, so a bytewise search matches umlauts
  // too.
  for (const LinkSource& link : source.links) phrases.push_back(utf8ToCp437(link.phrase));
  constexpr std::string_view kMark = "¶";
  for (std::string_view text : source.lines) {
    // Titles and blank lines are taken over without wrapping, so a title has to fit on one line.
    // The test for empty comes first because text[0] needs a character.
    if (text.empty() || text[0] == kHelpTitleMark) {
      page.lines.push_back(utf8ToCp437(text));
    } else if (text.substr(0, kMark.size()) == kMark) {
      // "¶" takes two bytes in UTF-8, and kMark.size() cuts off both; the finished line begins
      // with the single character kParagraphMark instead.
      addWrapped(measure, page.lines, utf8ToCp437(text.substr(kMark.size())), kParagraphMark, phrases);
    } else {
      addWrapped(measure, page.lines, utf8ToCp437(text), '\0', phrases);
    }
  }
  // A mark of '\0' means none.
  for (std::string& line : page.lines)
    if (!line.empty() && line[0] == '\0') line.erase(0, 1);
  // Blank lines fill a short page up to kHelpMaxLines - 2, the page mark adds one line and the end
  // mark another. The mark thus stands on the same line in both parts of a topic.
  if (source.previous != 0 || source.next != 0) {
    while (page.lines.size() < kHelpMaxLines - 2) page.lines.emplace_back();
    // The mark goes near the right edge: 43 blanks where the font allows,
    // fewer where its blank is wider.
    const std::string mark = source.next != 0 ? "1/2" : "2/2";
    size_t blanks = 43;
    while (blanks > 0 && measure.textWidth(std::string(blanks, ' ') + mark) > kWidestLine) --blanks;
    page.lines.push_back(std::string(blanks, ' ') + mark);
  }
  // Must be added before the centres are worked out: helpLineCentres stops here, so this line gets
  // no centre and is not searched for links.
  page.lines.push_back(std::string(1, kEndOfPage));
  const std::vector<int> centres = helpLineCentres(page);
  // Carries over from one phrase to the next and is not advanced after a hit, so two links that
  // share a line are both found. It indexes centres and page.lines alike.
  size_t line = 0;
  for (size_t i = 0; i < phrases.size(); ++i) {
    const std::string& phrase = phrases[i];
    // Links are listed in reading order: the next line that holds the phrase.
    size_t at = std::string::npos;
    std::string text;
    for (; line < centres.size(); ++line) {
      text = page.lines[line];
      // The paragraph mark is not measured: the text after it starts at kHelpTextX.
      if (!text.empty() && text[0] == kParagraphMark) text.erase(0, 1);
      // Part of a word matches as well, so "SPW" is found in "SPW-Format".
      at = text.find(phrase);
      if (at != std::string::npos) break;
    }
    // The zero area keeps page.links in step with helpLinkPhrases. The search has run past the
    // last line by now, so without going back to 0 the later phrases would be missed too.
    if (at == std::string::npos) {
      page.links.push_back({0, 0, 0, source.links[i].target});  // the page test reports it
      line = 0;
      continue;
    }
    // With 40 pixels of text before the phrase and 100 up to its end, the area runs from
    // kHelpTextX + 38 to kHelpTextX + 102, or to kHelpTextX + 100 when a mark follows.
    const int x1 = kHelpTextX + measure.textWidth(text.substr(0, at)) - 2;
    // A mark right after the phrase ("Drucken.") begins within two pixels
    // of its end: the area stops at the phrase's own width, clear of it.
    const size_t end = at + phrase.size();
    // A phrase at the end of its line counts as having nothing after it and gets the wider area.
    const bool markFollows = end < text.size() && text[end] != ' ';
    const int x2 = kHelpTextX + measure.textWidth(text.substr(0, end)) + (markFollows ? 0 : 2);
    page.links.push_back({static_cast<uint16_t>(x1), static_cast<uint16_t>(x2),
                          static_cast<uint16_t>(centres[line] - kHelpLinkAbove), source.links[i].target});
  }
  return page;
}

const std::map<int, HelpPage>& pages() {
  // Filled once at the first use and constant from then on, so the pointers that findHelpPage
  // hands out stay valid until the program ends.
  static const std::map<int, HelpPage> table = [] {
    std::map<int, HelpPage> built;
    for (const PageSource& source : sources()) built[source.number] = buildPage(source);
    return built;
  }();
  return table;
}

}  // namespace

// Gives nullptr for a number without a page, such as 6, 7 or 8. The page belongs to the table and
// is not the caller's to free.
const HelpPage* findHelpPage(int number) {
  auto it = pages().find(number);
  return it == pages().end() ? nullptr : &it->second;
}

// The numbers come in ascending order, whatever the order of the sources, because the map sorts by
// key.
std::vector<int> helpPageNumbers() {
  std::vector<int> numbers;
  for (const auto& [number, page] : pages()) numbers.push_back(number);
  return numbers;
}

// Phrase i belongs to links[i] of the page with this number, as both follow the order of the
// source's links. An unknown number gives an empty list.
std::vector<std::string> helpLinkPhrases(int number) {
  std::vector<std::string> phrases;
  for (const PageSource& source : sources())
    if (source.number == number)
      for (const LinkSource& link : source.links) phrases.push_back(utf8ToCp437(link.phrase));
  return phrases;
}

// A gap is added before its line and so shifts all the lines below as well. A title followed by a
// paragraph of two lines gives y = kHelpFirstY + kHelpTitleGap, then kHelpLineStep +
// kHelpParagraphGap more, then kHelpLineStep more. The lines must still carry their marks.
std::vector<int> helpLineCentres(const HelpPage& page) {
  std::vector<int> centres;
  int y = kHelpFirstY;
  // Lines beyond kHelpMaxLines get no centre, so buildPage finds no links in them.
  for (size_t i = 0; i < page.lines.size() && i < kHelpMaxLines; ++i) {
    const std::string& line = page.lines[i];
    // The end mark must stand alone on its line to be recognised. A blank line does not stop the
    // count and takes a full step.
    if (line.size() == 1 && line[0] == kEndOfPage) break;
    if (!line.empty() && line[0] == kHelpTitleMark) y += kHelpTitleGap;
    if (!line.empty() && line[0] == kParagraphMark) y += kHelpParagraphGap;
    centres.push_back(y);
    y += kHelpLineStep;
  }
  return centres;
}

}  // namespace spw
