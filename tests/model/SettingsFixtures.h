/*
 * Builds settings-file texts for the model tests as plain strings with CRLF line ends.
 * GoldenSettingsFile lays out every section in a fixed order: header, comment, value rows,
 * enabling entries, events, ports and a closing header with nothing under it. VersionSettingsFile
 * assembles a minimal file whose sections depend on the version number.
 */
#pragma once

#include <string>

// A settings file with every section, as the program writes it.
inline std::string GoldenSettingsFile()
{
    std::string t;
    // Every line, the empty ones too, gets CRLF appended, so the text matches a file written with
    // those line ends.
    auto line = [&t](const std::string& s) { t += s + "\r\n"; };
    line("KVO 012");
    line("");
    line(std::string(52, '-'));
    line("Komentarz:");
    line("Stacja Łęczyca, pole 3;");
    line("");
    line("druga linia");
    line(std::string(121, '-'));
    line("");
    line("Nastawy:");
    line("               Nastawa   Wartość Jednostka");
    line(" 1           nst_trSZR       250        ms");
    line(" 2           nst_tgSZR       100        ms");
    // Rows 3 to 20 are generated: each value is ten times the row number, and the unit is "min"
    // only on row 6. So row 6 reads " 6", then padding, then "czas6  60  min".
    for (int row = 3; row <= 20; ++row) {
        std::string n = std::to_string(row);
        line((row < 10 ? " " : "") + n + "  " + std::string(10, ' ') + "czas" + n + "  " +
             std::to_string(row * 10) + "  " + (row == 6 ? "min" : "ms"));
    }
    line(std::string(52, '-'));
    line("Zezwolenia:");
    line("801      Załącz SZR  1");
    line("802       nast_SZR2  0");
    line("910   nast_bl_po_xx  1");
    line("0 " + std::string(55, '-'));
    line("Zdarzenia:");
    line("1\tWyłącznik Q1 zał");
    // Event 2 has only spaces after its tab.
    line("2\t   ");
    line("31\tQ1 imp zał");
    line("41\tQ1 imp wył");
    line("59\tAP1 start");
    line("61\tAP2 start");
    line("160\tOstatni stan");
    line("1001       Zadziałanie SZR");
    line("1064       Przyczyna 64");
    line("0        " + std::string(52, '-'));
    line("Porty:");
    line("11 19200");
    line("12 Parzysta");
    line("13 7");
    line("21 4800");
    line("22 Nieparzysta");
    line("23 12");
    line(std::string(52, '-'));
    line("Test we-wy:");
    return t;
}

// The smallest files of each device version: their sections only.
inline std::string VersionSettingsFile(int version)
{
    const char* nastawy = "Nastawy:\r\n\r\n 1 nst_trSZR  10  ms\r\n";
    const char* zezwolenia = "Zezwolenia:\r\n801  Pierwszy  1\r\n0 -------\r\n";
    const char* zdarzenia = "Zdarzenia:\r\n31\tQ1 imp zał\r\n0        -------\r\n";
    const char* porty = "Porty:\r\n21 4800\r\n22 Parzysta\r\n23 5\r\n-------\r\n";
    std::string text = "KVO 001\r\n\r\nKomentarz:\r\nwersja " + std::to_string(version) + "\r\n-----\r\n";
    // Version 2, for example, gets the first two sections and the events but no ports. Version 4
    // and above get events and ports without the first two sections. Version 0 gets only the
    // header and the comment.
    if (version >= 1 && version <= 3)
        text += std::string(nastawy) + zezwolenia;
    if (version >= 2)
        text += zdarzenia;
    if (version >= 3)
        text += porty;
    return text;
}
