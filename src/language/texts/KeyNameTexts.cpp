/*
 * Keeps the key names of all five languages in one table, a row per identifier and a column per
 * language, and splits it while compiling into five arrays, one per language. A row shows one key
 * in all languages together, whereas a reader of a single language wants a plain list of
 * identifier and text pairs. column() makes that list by picking the same position out of each
 * row, the five constants store the results, and the five public functions hand out views of them.
 * No state changes at run time, so call order does not matter.
 */
#include "language/TextTable.h"

#include <array>
#include <cstddef>
#include <iterator>

// The empty text, the per-language settings and the names of keys, controller and mouse inputs, in the
// five languages (English, French, German, Italian, Spanish). Keyboard names follow each language's own
// layout (AZERTY for French, QWERTZ for German). The English arrow keys are the arrow icons of the game
// font (3 left, 4 right, 5 up, 6 down); code point 9 in the German Num Lock name is the Back icon.

namespace {

// A row is a plain aggregate, so each line of kRows fills it by position: the identifier first,
// then the texts in braces. The pointers refer to string literals or to kEmptyText, which last as
// long as the program, so nothing here owns or frees a text, and copying an entry copies just an
// identifier and a pointer.
struct KeyNameRow {
    // Copied unchanged into all five language arrays, so entry i stands for the same identifier in
    // each of them. Nothing here checks for duplicates: an identifier listed twice would appear
    // twice in every array.
    TextId id;
    // Indexed by the language numbers, so the order inside the braces is fixed: 0 English, 1
    // French, 2 German, 3 Italian, 4 Spanish. For DIK_Q, text[1] is u"A" and text[2] is u"Q".
    // Swapping two texts still compiles and shows the wrong language. A row with just four texts
    // compiles as well and leaves text[4] null, while a sixth text is rejected by the compiler, so
    // count the texts when adding a row.
    const char16_t* text[kLanguageCount];
};

// The DIK names follow the DirectInput convention of naming a key by its place on a US keyboard,
// while the text gives what the local keyboard prints there: in French DIK_Q reads A and DIK_A
// reads Q. Hexadecimal escapes swallow all hex digits that follow them: u"\x05" is one arrow, but
// u"\x05a" would be the single letter Z. A backslash has to be doubled, so u"\\" is one character.
// Accented letters stand in the source as they are, so the compiler must read the file in the
// encoding it was saved in.
constexpr KeyNameRow kRows[] = {
    {TextId::NULL_, {kEmptyText, kEmptyText, kEmptyText, kEmptyText, kEmptyText}},
    {TextId::LANGUAGENAME, {u"English", u"Français", u"Deutsch", u"Italiano", u"Español"}},
    {TextId::LANGUAGEISOCODE, {u"en", u"fr", u"de", u"it", u"es"}},
    {TextId::LANGUAGECODEPAGE, {u"1252", u"1252", u"1252", u"1252", u"1252"}},
    {TextId::LANGUAGEREADINGORDER, {u"LTR", u"LTR", u"LTR", u"LTR", u"LTR"}},
    {TextId::LANGUAGECOMPOSITECHARS, {u"Yes", u"Yes", u"Yes", u"Yes", u"Yes"}},
    {TextId::THOUSANDSEPARATOR, {u",", u" ", u" ", u".", u"."}},
    {TextId::DECIMALSEPARATOR, {u".", u",", u".", u",", u","}},
    {TextId::PLACEHOLDER0, {u" ", kEmptyText, kEmptyText, kEmptyText, kEmptyText}},
    {TextId::DIK_NONE, {kEmptyText, kEmptyText, kEmptyText, kEmptyText, kEmptyText}},
    {TextId::DIK_UNKNOWN, {u"UNKNOWN", u"INCONNUE", u"UNBEKANNT", u"SCONOSCIUTO", u"DESCONOCIDO"}},
    {TextId::DIK_ESCAPE, {u"Esc", u"Echap", u"Esc", u"Esc", u"Esc"}},
    {TextId::DIK_1, {u"1", u"1", u"1", u"1", u"1"}},
    {TextId::DIK_2, {u"2", u"2", u"2", u"2", u"2"}},
    {TextId::DIK_3, {u"3", u"3", u"3", u"3", u"3"}},
    {TextId::DIK_4, {u"4", u"4", u"4", u"4", u"4"}},
    {TextId::DIK_5, {u"5", u"5", u"5", u"5", u"5"}},
    {TextId::DIK_6, {u"6", u"6", u"6", u"6", u"6"}},
    {TextId::DIK_7, {u"7", u"7", u"7", u"7", u"7"}},
    {TextId::DIK_8, {u"8", u"8", u"8", u"8", u"8"}},
    {TextId::DIK_9, {u"9", u"9", u"9", u"9", u"9"}},
    {TextId::DIK_0, {u"0", u"0", u"0", u"0", u"0"}},
    {TextId::DIK_MINUS, {u"-", u") °", u"ß", u"'", u"'"}},
    {TextId::DIK_EQUALS, {u"=", u"= +", u"´", u"ì", u"¡"}},
    {TextId::DIK_BACK, {u"Backspace", u"Retour arrière", u"Rücktaste", u"Backspace", u"Retroceso"}},
    {TextId::DIK_TAB, {u"Tab", u"Tab", u"Tab", u"Tab", u"Tab"}},
    {TextId::DIK_Q, {u"Q", u"A", u"Q", u"Q", u"Q"}},
    {TextId::DIK_W, {u"W", u"Z", u"W", u"W", u"W"}},
    {TextId::DIK_E, {u"E", u"E", u"E", u"E", u"E"}},
    {TextId::DIK_R, {u"R", u"R", u"R", u"R", u"R"}},
    {TextId::DIK_T, {u"T", u"T", u"T", u"T", u"T"}},
    {TextId::DIK_Y, {u"Y", u"Y", u"Z", u"Y", u"Y"}},
    {TextId::DIK_U, {u"U", u"U", u"U", u"U", u"U"}},
    {TextId::DIK_I, {u"I", u"I", u"I", u"I", u"I"}},
    {TextId::DIK_O, {u"O", u"O", u"O", u"O", u"O"}},
    {TextId::DIK_P, {u"P", u"P", u"P", u"P", u"P"}},
    {TextId::DIK_LBRACKET, {u"[", u"^ ¨", u"Ü", u"è", u"`"}},
    {TextId::DIK_RBRACKET, {u"]", u"$ £", u"+", u"+", u"+"}},
    {TextId::DIK_RETURN, {u"Enter", u"Entrée", u"Eingabe", u"Invio", u"Intro"}},
    {TextId::DIK_LCONTROL, {u"Left Ctrl", u"Ctrl gauche", u"Strg links", u"Ctrl sinistro", u"Ctrl izquierdo"}},
    {TextId::DIK_A, {u"A", u"Q", u"A", u"A", u"A"}},
    {TextId::DIK_S, {u"S", u"S", u"S", u"S", u"S"}},
    {TextId::DIK_D, {u"D", u"D", u"D", u"D", u"D"}},
    {TextId::DIK_F, {u"F", u"F", u"F", u"F", u"F"}},
    {TextId::DIK_G, {u"G", u"G", u"G", u"G", u"G"}},
    {TextId::DIK_H, {u"H", u"H", u"H", u"H", u"H"}},
    {TextId::DIK_J, {u"J", u"J", u"J", u"J", u"J"}},
    {TextId::DIK_K, {u"K", u"K", u"K", u"K", u"K"}},
    {TextId::DIK_L, {u"L", u"L", u"L", u"L", u"L"}},
    {TextId::DIK_SEMICOLON, {u";", u"M", u"Ö", u"ò", u"Ñ"}},
    {TextId::DIK_APOSTROPHE, {u"'", u"ù %", u"Ä", u"à", u"´"}},
    {TextId::DIK_GRAVE, {u"`", u"²", u"^", u"\\", u"º"}},
    {TextId::DIK_LSHIFT, {u"Left Shift", u"Maj gauche", u"Umschalt links", u"Maiusc sinistro", u"Mayús izquierda"}},
    {TextId::DIK_BACKSLASH, {u"\\", u"* µ", u"#", u"ù", u"Ç"}},
    {TextId::DIK_Z, {u"Z", u"W", u"Y", u"Z", u"Z"}},
    {TextId::DIK_X, {u"X", u"X", u"X", u"X", u"X"}},
    {TextId::DIK_C, {u"C", u"C", u"C", u"C", u"C"}},
    {TextId::DIK_V, {u"V", u"V", u"V", u"V", u"V"}},
    {TextId::DIK_B, {u"B", u"B", u"B", u"B", u"B"}},
    {TextId::DIK_N, {u"N", u"N", u"N", u"N", u"N"}},
    {TextId::DIK_M, {u"M", u", ?", u"M", u"M", u"M"}},
    {TextId::DIK_COMMA, {u",", u"; .", u",", u",", u","}},
    {TextId::DIK_PERIOD, {u".", u": /", u".", u".", u"."}},
    {TextId::DIK_SLASH, {u"/", u"! §", u"-", u"-", u"-"}},
    {TextId::DIK_RSHIFT, {u"Right Shift", u"Maj droite", u"Umschalt rechts", u"Maiusc destro", u"Mayús derecha"}},
    {TextId::DIK_MULTIPLY, {u"Num *", u"Num *", u"Num *", u"Num *", u"Num *"}},
    {TextId::DIK_LMENU, {u"Left Alt", u"Alt", u"Alt", u"Alt", u"Alt"}},
    {TextId::DIK_SPACE, {u"Space", u"Espace", u"Leertaste", u"Spazio", u"Espacio"}},
    {TextId::DIK_CAPITAL, {u"Caps Lock", u"Verr Maj", u"Feststell", u"Bloc Maiusc", u"Bloq Mayús"}},
    {TextId::DIK_F1, {u"F1", u"F1", u"F1", u"F1", u"F1"}},
    {TextId::DIK_F2, {u"F2", u"F2", u"F2", u"F2", u"F2"}},
    {TextId::DIK_F3, {u"F3", u"F3", u"F3", u"F3", u"F3"}},
    {TextId::DIK_F4, {u"F4", u"F4", u"F4", u"F4", u"F4"}},
    {TextId::DIK_F5, {u"F5", u"F5", u"F5", u"F5", u"F5"}},
    {TextId::DIK_F6, {u"F6", u"F6", u"F6", u"F6", u"F6"}},
    {TextId::DIK_F7, {u"F7", u"F7", u"F7", u"F7", u"F7"}},
    {TextId::DIK_F8, {u"F8", u"F8", u"F8", u"F8", u"F8"}},
    {TextId::DIK_F9, {u"F9", u"F9", u"F9", u"F9", u"F9"}},
    {TextId::DIK_F10, {u"F10", u"F10", u"F10", u"F10", u"F10"}},
    {TextId::DIK_NUMLOCK, {u"Num Lock", u"Verr Num", u"Num \x09\x09", u"Bloc Num", u"Bloq Num"}},
    {TextId::DIK_SCROLL, {u"Scroll Lock", u"Arrêt défil", u"Rollen", u"Bloc Scorr", u"Bloq Despl"}},
    {TextId::DIK_NUMPAD7, {u"Num 7", u"Num 7", u"Num 7", u"Num 7", u"Num 7"}},
    {TextId::DIK_NUMPAD8, {u"Num 8", u"Num 8", u"Num 8", u"Num 8", u"Num 8"}},
    {TextId::DIK_NUMPAD9, {u"Num 9", u"Num 9", u"Num 9", u"Num 9", u"Num 9"}},
    {TextId::DIK_SUBTRACT, {u"Num -", u"Num -", u"Num -", u"Num -", u"Num -"}},
    {TextId::DIK_NUMPAD4, {u"Num 4", u"Num 4", u"Num 4", u"Num 4", u"Num 4"}},
    {TextId::DIK_NUMPAD5, {u"Num 5", u"Num 5", u"Num 5", u"Num 5", u"Num 5"}},
    {TextId::DIK_NUMPAD6, {u"Num 6", u"Num 6", u"Num 6", u"Num 6", u"Num 6"}},
    {TextId::DIK_ADD, {u"Num +", u"Num +", u"Num +", u"Num +", u"Num +"}},
    {TextId::DIK_NUMPAD1, {u"Num 1", u"Num 1", u"Num 1", u"Num 1", u"Num 1"}},
    {TextId::DIK_NUMPAD2, {u"Num 2", u"Num 2", u"Num 2", u"Num 2", u"Num 2"}},
    {TextId::DIK_NUMPAD3, {u"Num 3", u"Num 3", u"Num 3", u"Num 3", u"Num 3"}},
    {TextId::DIK_NUMPAD0, {u"Num 0", u"Num 0", u"Num 0", u"Num 0", u"Num 0"}},
    {TextId::DIK_DECIMAL, {u"Num .", u"Num .", u"Num ,", u"Num .", u"Num ."}},
    {TextId::DIK_OEM_102, {u"\\ (102)", u"< >", u"<", u"<", u"<"}},
    {TextId::DIK_F11, {u"F11", u"F11", u"F11", u"F11", u"F11"}},
    {TextId::DIK_F12, {u"F12", u"F12", u"F12", u"F12", u"F12"}},
    {TextId::DIK_F13, {u"F13", u"F13", u"F13", u"F13", u"F13"}},
    {TextId::DIK_F14, {u"F14", u"F14", u"F14", u"F14", u"F14"}},
    {TextId::DIK_F15, {u"F15", u"F15", u"F15", u"F15", u"F15"}},
    {TextId::DIK_KANA, {u"Kana", u"Kana", u"Kana", u"Kana", u"Kana"}},
    {TextId::DIK_ABNT_C1, {u"ABNT C1", u"ABNT C1", u"ABNT C1", u"ABNT C1", u"ABNT C1"}},
    {TextId::DIK_CONVERT, {u"Convert", u"Conversion", u"Konvertieren", u"Converti", u"Convertir"}},
    {TextId::DIK_NOCONVERT, {u"No Convert", u"Non conversion", u"Nicht konvertieren", u"Non convertire", u"No convertir"}},
    {TextId::DIK_YEN, {u"Yen", u"Yen", u"Yen", u"Yen", u"Yen"}},
    {TextId::DIK_ABNT_C2, {u"ABNT C2", u"ABNT C2", u"ABNT C2", u"ABNT C2", u"ABNT C2"}},
    {TextId::DIK_NUMPADEQUALS, {u"Num =", u"Num =", u"Num =", u"Num =", u"Num ="}},
    {TextId::DIK_PREVTRACK, {u"Previous Track", u"Piste précédente", u"Vorheriger Titel", u"Traccia precedente", u"Pista anterior"}},
    {TextId::DIK_AT, {u"@", u"@", u"@", u"@", u"@"}},
    {TextId::DIK_COLON, {u":", u":", u":", u":", u":"}},
    {TextId::DIK_UNDERLINE, {u"_", u"_", u"_", u"_", u"_"}},
    {TextId::DIK_KANJI, {u"Kanji", u"Kanji", u"Kanji", u"Kanji", u"Kanji"}},
    {TextId::DIK_STOP, {u"Stop", u"Stop", u"Stopp", u"Stop", u"Stop"}},
    {TextId::DIK_AX, {u"AX", u"AX", u"AX", u"AX", u"AX"}},
    {TextId::DIK_UNLABELED, {u"Unlabeled", u"Sans nom", u"Unbeschriftet", u"Senza nome", u"Sin nombre"}},
    {TextId::DIK_NEXTTRACK, {u"Next Track", u"Piste suivante", u"Nächster Titel", u"Traccia successiva", u"Pista siguiente"}},
    {TextId::DIK_NUMPADENTER, {u"Num Enter", u"Num Entrée", u"Num Eingabe", u"Num Invio", u"Num Intro"}},
    {TextId::DIK_RCONTROL, {u"Right Ctrl", u"Ctrl droite", u"Strg rechts", u"Ctrl destro", u"Ctrl derecho"}},
    {TextId::DIK_MUTE, {u"Mute", u"Muet", u"Stumm", u"Muto", u"Silencio"}},
    {TextId::DIK_CALCULATOR, {u"Calculator", u"Calculatrice", u"Rechner", u"Calcolatrice", u"Calculadora"}},
    {TextId::DIK_PLAYPAUSE, {u"Play/Pause", u"Lecture/Pause", u"Wiedergabe/Pause", u"Riproduci/Pausa", u"Reproducir/Pausa"}},
    {TextId::DIK_MEDIASTOP, {u"Media Stop", u"Arrêt média", u"Medien Stopp", u"Stop multimedia", u"Detener medio"}},
    {TextId::DIK_VOLUMEDOWN, {u"Volume Down", u"Volume -", u"Leiser", u"Volume -", u"Bajar volumen"}},
    {TextId::DIK_VOLUMEUP, {u"Volume Up", u"Volume +", u"Lauter", u"Volume +", u"Subir volumen"}},
    {TextId::DIK_WEBHOME, {u"Web Home", u"Accueil Web", u"Web Startseite", u"Home Web", u"Inicio Web"}},
    {TextId::DIK_NUMPADCOMMA, {u"Num ,", u"Num ,", u"Num ,", u"Num ,", u"Num ,"}},
    {TextId::DIK_DIVIDE, {u"Num /", u"Num /", u"Num /", u"Num /", u"Num /"}},
    {TextId::DIK_SYSRQ, {u"Print Screen", u"Impr écran", u"Druck", u"Stamp", u"Impr Pant"}},
    {TextId::DIK_RMENU, {u"Right Alt", u"Alt Gr", u"Alt Gr", u"Alt Gr", u"Alt Gr"}},
    {TextId::DIK_PAUSE, {u"Pause", u"Pause", u"Pause", u"Pausa", u"Pausa"}},
    {TextId::DIK_HOME, {u"Home", u"Origine", u"Pos1", u"Home", u"Inicio"}},
    {TextId::DIK_UP, {u"\x05", u"HAUT", u"HOCH", u"SU", u"FLECHA ARRIBA"}},
    {TextId::DIK_PRIOR, {u"Page Up", u"Page préc", u"Bild auf", u"Pag su", u"Re Pág"}},
    {TextId::DIK_LEFT, {u"\x03", u"GAUCHE", u"LINKS", u"SINISTRA", u"FLECHA IZQUIERDA"}},
    {TextId::DIK_RIGHT, {u"\x04", u"DROITE", u"RECHTS", u"DESTRA", u"FLECHA DERECHA"}},
    {TextId::DIK_END, {u"End", u"Fin", u"Ende", u"Fine", u"Fin"}},
    {TextId::DIK_DOWN, {u"\x06", u"BAS", u"RUNTER", u"GIÙ", u"FLECHA ABAJO"}},
    {TextId::DIK_NEXT, {u"Page Down", u"Page suiv", u"Bild ab", u"Pag giù", u"Av Pág"}},
    {TextId::DIK_INSERT, {u"Insert", u"Inser", u"Einfg", u"Ins", u"Insert"}},
    {TextId::DIK_DELETE, {u"Delete", u"Suppr", u"Entf", u"Canc", u"Supr"}},
    {TextId::DIK_LWIN, {u"Left Windows", u"Windows gauche", u"Windows links", u"Windows sinistro", u"Windows izquierdo"}},
    {TextId::DIK_RWIN, {u"Right Windows", u"Windows droite", u"Windows rechts", u"Windows destro", u"Windows derecho"}},
    {TextId::DIK_APPS, {u"Menu", u"Menu", u"Menü", u"Menu", u"Menú"}},
    {TextId::DIK_POWER, {u"Power", u"Alimentation", u"Ein/Aus", u"Accensione", u"Encendido"}},
    {TextId::DIK_SLEEP, {u"Sleep", u"Veille", u"Standby", u"Sospensione", u"Suspender"}},
    {TextId::DIK_WAKE, {u"Wake", u"Réveil", u"Aufwecken", u"Riattiva", u"Reactivar"}},
    {TextId::DIK_WEBSEARCH, {u"Web Search", u"Recherche Web", u"Web Suche", u"Cerca Web", u"Buscar Web"}},
    {TextId::DIK_WEBFAVORITES, {u"Web Favorites", u"Favoris Web", u"Web Favoriten", u"Preferiti Web", u"Favoritos Web"}},
    {TextId::DIK_WEBREFRESH, {u"Web Refresh", u"Actualiser Web", u"Web Aktualisieren", u"Aggiorna Web", u"Actualizar Web"}},
    {TextId::DIK_WEBSTOP, {u"Web Stop", u"Arrêt Web", u"Web Stopp", u"Stop Web", u"Detener Web"}},
    {TextId::DIK_WEBFORWARD, {u"Web Forward", u"Suivant Web", u"Web Vorwärts", u"Avanti Web", u"Adelante Web"}},
    {TextId::DIK_WEBBACK, {u"Web Back", u"Précédent Web", u"Web Zurück", u"Indietro Web", u"Atrás Web"}},
    {TextId::DIK_MYCOMPUTER, {u"My Computer", u"Poste de travail", u"Arbeitsplatz", u"Risorse del computer", u"Mi PC"}},
    {TextId::DIK_MAIL, {u"Mail", u"Courrier", u"E-Mail", u"Posta", u"Correo"}},
    {TextId::DIK_MEDIASELECT, {u"Media Select", u"Choix média", u"Medienauswahl", u"Selezione multimedia", u"Seleccionar medio"}},
    {TextId::DIK_JOYUP, {u"JOYUP", u"MANETTE HAUT", u"JOYSTICK HOCH", u"JOYSTICK SU", u"JOYSTICK ARRIBA"}},
    {TextId::DIK_JOYDOWN, {u"JOYDOWN", u"MANETTE BAS", u"JOYSTICK RUNTER", u"JOYSTICK GIÙ", u"JOYSTICK ABAJO"}},
    {TextId::DIK_JOYLEFT, {u"JOYLEFT", u"MANETTE GAUCHE", u"JOYSTICK LINKS", u"JOYSTICK SINISTRA", u"JOYSTICK IZQUIERDA"}},
    {TextId::DIK_JOYRIGHT, {u"JOYRIGHT", u"MANETTE DROITE", u"JOYSTICK RECHTS", u"JOYSTICK DESTRA", u"JOYSTICK DERECHA"}},
    {TextId::DIK_JOYBUTTON0, {u"JOYBUTTON0", u"MANETTE BOUTON 0", u"JOYSTICK TASTE 0", u"JOYSTICK PULSANTE 0", u"JOYSTICK BOTÓN 0"}},
    {TextId::DIK_JOYBUTTON1, {u"JOYBUTTON1", u"MANETTE BOUTON 1", u"JOYSTICK TASTE 1", u"JOYSTICK PULSANTE 1", u"JOYSTICK BOTÓN 1"}},
    {TextId::DIK_JOYBUTTON2, {u"JOYBUTTON2", u"MANETTE BOUTON 2", u"JOYSTICK TASTE 2", u"JOYSTICK PULSANTE 2", u"JOYSTICK BOTÓN 2"}},
    {TextId::DIK_JOYBUTTON3, {u"JOYBUTTON3", u"MANETTE BOUTON 3", u"JOYSTICK TASTE 3", u"JOYSTICK PULSANTE 3", u"JOYSTICK BOTÓN 3"}},
    {TextId::DIK_JOYBUTTON4, {u"JOYBUTTON4", u"MANETTE BOUTON 4", u"JOYSTICK TASTE 4", u"JOYSTICK PULSANTE 4", u"JOYSTICK BOTÓN 4"}},
    {TextId::DIK_JOYBUTTON5, {u"JOYBUTTON5", u"MANETTE BOUTON 5", u"JOYSTICK TASTE 5", u"JOYSTICK PULSANTE 5", u"JOYSTICK BOTÓN 5"}},
    {TextId::DIK_JOYBUTTON6, {u"JOYBUTTON6", u"MANETTE BOUTON 6", u"JOYSTICK TASTE 6", u"JOYSTICK PULSANTE 6", u"JOYSTICK BOTÓN 6"}},
    {TextId::DIK_JOYBUTTON7, {u"JOYBUTTON7", u"MANETTE BOUTON 7", u"JOYSTICK TASTE 7", u"JOYSTICK PULSANTE 7", u"JOYSTICK BOTÓN 7"}},
    {TextId::DIK_JOYBUTTON8, {u"JOYBUTTON8", u"MANETTE BOUTON 8", u"JOYSTICK TASTE 8", u"JOYSTICK PULSANTE 8", u"JOYSTICK BOTÓN 8"}},
    {TextId::DIK_JOYBUTTON9, {u"JOYBUTTON9", u"MANETTE BOUTON 9", u"JOYSTICK TASTE 9", u"JOYSTICK PULSANTE 9", u"JOYSTICK BOTÓN 9"}},
    {TextId::DIK_JOYBUTTON10, {u"JOYBUTTON10", u"MANETTE BOUTON 10", u"JOYSTICK TASTE 10", u"JOYSTICK PULSANTE 10", u"JOYSTICK BOTÓN 10"}},
    {TextId::DIK_JOYBUTTON11, {u"JOYBUTTON11", u"MANETTE BOUTON 11", u"JOYSTICK TASTE 11", u"JOYSTICK PULSANTE 11", u"JOYSTICK BOTÓN 11"}},
    {TextId::DIK_JOYBUTTON12, {u"JOYBUTTON12", u"MANETTE BOUTON 12", u"JOYSTICK TASTE 12", u"JOYSTICK PULSANTE 12", u"JOYSTICK BOTÓN 12"}},
    {TextId::DIK_JOYBUTTON13, {u"JOYBUTTON13", u"MANETTE BOUTON 13", u"JOYSTICK TASTE 13", u"JOYSTICK PULSANTE 13", u"JOYSTICK BOTÓN 13"}},
    {TextId::DIK_JOYBUTTON14, {u"JOYBUTTON14", u"MANETTE BOUTON 14", u"JOYSTICK TASTE 14", u"JOYSTICK PULSANTE 14", u"JOYSTICK BOTÓN 14"}},
    {TextId::DIK_JOYBUTTON15, {u"JOYBUTTON15", u"MANETTE BOUTON 15", u"JOYSTICK TASTE 15", u"JOYSTICK PULSANTE 15", u"JOYSTICK BOTÓN 15"}},
    {TextId::DIK_JOYBUTTON16, {u"JOYBUTTON16", u"MANETTE BOUTON 16", u"JOYSTICK TASTE 16", u"JOYSTICK PULSANTE 16", u"JOYSTICK BOTÓN 16"}},
    {TextId::DIK_JOYBUTTON17, {u"JOYBUTTON17", u"MANETTE BOUTON 17", u"JOYSTICK TASTE 17", u"JOYSTICK PULSANTE 17", u"JOYSTICK BOTÓN 17"}},
    {TextId::DIK_JOYBUTTON18, {u"JOYBUTTON18", u"MANETTE BOUTON 18", u"JOYSTICK TASTE 18", u"JOYSTICK PULSANTE 18", u"JOYSTICK BOTÓN 18"}},
    {TextId::DIK_JOYBUTTON19, {u"JOYBUTTON19", u"MANETTE BOUTON 19", u"JOYSTICK TASTE 19", u"JOYSTICK PULSANTE 19", u"JOYSTICK BOTÓN 19"}},
    {TextId::DIK_JOYBUTTON20, {u"JOYBUTTON20", u"MANETTE BOUTON 20", u"JOYSTICK TASTE 20", u"JOYSTICK PULSANTE 20", u"JOYSTICK BOTÓN 20"}},
    {TextId::DIK_JOYBUTTON21, {u"JOYBUTTON21", u"MANETTE BOUTON 21", u"JOYSTICK TASTE 21", u"JOYSTICK PULSANTE 21", u"JOYSTICK BOTÓN 21"}},
    {TextId::DIK_JOYBUTTON22, {u"JOYBUTTON22", u"MANETTE BOUTON 22", u"JOYSTICK TASTE 22", u"JOYSTICK PULSANTE 22", u"JOYSTICK BOTÓN 22"}},
    {TextId::DIK_JOYBUTTON23, {u"JOYBUTTON23", u"MANETTE BOUTON 23", u"JOYSTICK TASTE 23", u"JOYSTICK PULSANTE 23", u"JOYSTICK BOTÓN 23"}},
    {TextId::DIK_JOYBUTTON24, {u"JOYBUTTON24", u"MANETTE BOUTON 24", u"JOYSTICK TASTE 24", u"JOYSTICK PULSANTE 24", u"JOYSTICK BOTÓN 24"}},
    {TextId::DIK_JOYBUTTON25, {u"JOYBUTTON25", u"MANETTE BOUTON 25", u"JOYSTICK TASTE 25", u"JOYSTICK PULSANTE 25", u"JOYSTICK BOTÓN 25"}},
    {TextId::DIK_JOYBUTTON26, {u"JOYBUTTON26", u"MANETTE BOUTON 26", u"JOYSTICK TASTE 26", u"JOYSTICK PULSANTE 26", u"JOYSTICK BOTÓN 26"}},
    {TextId::DIK_JOYBUTTON27, {u"JOYBUTTON27", u"MANETTE BOUTON 27", u"JOYSTICK TASTE 27", u"JOYSTICK PULSANTE 27", u"JOYSTICK BOTÓN 27"}},
    {TextId::DIK_JOYBUTTON28, {u"JOYBUTTON28", u"MANETTE BOUTON 28", u"JOYSTICK TASTE 28", u"JOYSTICK PULSANTE 28", u"JOYSTICK BOTÓN 28"}},
    {TextId::DIK_JOYBUTTON29, {u"JOYBUTTON29", u"MANETTE BOUTON 29", u"JOYSTICK TASTE 29", u"JOYSTICK PULSANTE 29", u"JOYSTICK BOTÓN 29"}},
    {TextId::DIK_JOYBUTTON30, {u"JOYBUTTON30", u"MANETTE BOUTON 30", u"JOYSTICK TASTE 30", u"JOYSTICK PULSANTE 30", u"JOYSTICK BOTÓN 30"}},
    {TextId::DIK_JOYBUTTON31, {u"JOYBUTTON31", u"MANETTE BOUTON 31", u"JOYSTICK TASTE 31", u"JOYSTICK PULSANTE 31", u"JOYSTICK BOTÓN 31"}},
    {TextId::DIK_MOUSEUP, {u"MOUSEUP", u"SOURIS HAUT", u"MAUS HOCH", u"MOUSE SU", u"RATÓN ARRIBA"}},
    {TextId::DIK_MOUSEDOWN, {u"MOUSEDOWN", u"SOURIS BAS", u"MAUS RUNTER", u"MOUSE GIÙ", u"RATÓN ABAJO"}},
    {TextId::DIK_MOUSELEFT, {u"MOUSELEFT", u"SOURIS GAUCHE", u"MAUS LINKS", u"MOUSE SINISTRA", u"RATÓN IZQUIERDA"}},
    {TextId::DIK_MOUSERIGHT, {u"MOUSERIGHT", u"SOURIS DROITE", u"MAUS RECHTS", u"MOUSE DESTRA", u"RATÓN DERECHA"}},
    {TextId::DIK_MOUSEBUTTON0, {u"MOUSE BUTTON 0", u"BOUTON SOURIS 0", u"MAUSTASTE 0", u"PULSANTE MOUSE 0", u"BOTÓN RATÓN 0"}},
    {TextId::DIK_MOUSEBUTTON1, {u"MOUSE BUTTON 1", u"BOUTON SOURIS 1", u"MAUSTASTE 1", u"PULSANTE MOUSE 1", u"BOTÓN RATÓN 1"}},
    {TextId::DIK_MOUSEBUTTON2, {u"MOUSE BUTTON 2", u"BOUTON SOURIS 2", u"MAUSTASTE 2", u"PULSANTE MOUSE 2", u"BOTÓN RATÓN 2"}},
    {TextId::DIK_MOUSEBUTTON3, {u"MOUSE BUTTON 3", u"BOUTON SOURIS 3", u"MAUSTASTE 3", u"PULSANTE MOUSE 3", u"BOTÓN RATÓN 3"}},
};

// Builds one language's table by walking down kRows and taking the text at index Language from
// each row. For column<kLanguageFrench>(), the DIK_W row gives the entry {DIK_W, u"Z"}. Because
// the results initialise constexpr variables, the compiler also checks the index:
// column<kLanguageCount>() would read text[5], one past the end, and such a constant fails to
// compile.
template <int Language>
constexpr std::array<TextTableEntry, std::size(kRows)> column() {
    // The array is as long as kRows, so a new row lengthens all five tables without a count to
    // update. The braces start each entry as identifier 0 with a null text; the loop below then
    // overwrites all of them, so no such blank entry is left.
    std::array<TextTableEntry, std::size(kRows)> entries{};
    // The same i is used on both sides, which keeps the tables in the order the rows were written.
    // No row is skipped, not even one whose text is empty, so all five tables have equal length
    // and an empty name is still listed as an entry of its own.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        entries[i] = {kRows[i].id, kRows[i].text[Language]};
    return entries;
}

// These arrays are constants at namespace scope, so they last until the program ends, which the
// views handed out below rely on. Being constexpr, they are filled by the compiler: there is no
// start-up step, and globals in other source files can use them whatever the order of
// initialisation.
constexpr auto kEnglish = column<kLanguageEnglish>();
// Each array carries its own copy of the identifiers but shares the texts with kRows: the DIK_TAB
// entry here points to the very literal written in the second column.
constexpr auto kFrench = column<kLanguageFrench>();
// Texts are not unique within a language, so a name cannot be turned back into its key: in German
// DIK_DECIMAL and DIK_NUMPADCOMMA both read u"Num ,".
constexpr auto kGerman = column<kLanguageGerman>();
// The template argument alone picks the column. With kLanguageSpanish here the code would still
// compile, and the Italian function would hand out Spanish names.
constexpr auto kItalian = column<kLanguageItalian>();
// Another language would need its own number, a higher kLanguageCount, a sixth text in each row, a
// constant here and a function below. Raising the count alone still compiles, since the missing
// sixth text of each row becomes null.
constexpr auto kSpanish = column<kLanguageSpanish>();

}  // namespace

// The array converts to a span, which is a pointer and a length, so the call copies no entries and
// the result needs no freeing. The view stays valid because kEnglish is static; a local array
// would leave it dangling. The four arrow entries hold the code points 3 to 6, which are control
// characters outside the game font, so they are no use in a plain text log.
TextTable englishKeyNameTexts() {
    return kEnglish;
}

// Several French names show two signs with a space between them, the plain one and the shifted
// one: DIK_MINUS gives u") °" and DIK_COMMA gives u"; .". A name is therefore a label to display
// as a whole, and its first character does not identify the key.
TextTable frenchKeyNameTexts() {
    return kFrench;
}

// Y and Z trade places here: DIK_Y reads Z and DIK_Z reads Y. This table is filled although
// germanTexts() returns an empty one, so German has readable key names while its interface texts
// still show their keys.
TextTable germanKeyNameTexts() {
    return kGerman;
}

// The identifier is no guide to the sign: DIK_BACKSLASH reads ù while the backslash itself is the
// text of DIK_GRAVE, and DIK_SLASH reads as a minus. Judge a name by the key's place on the
// keyboard, not by the word in the identifier.
TextTable italianKeyNameTexts() {
    return kItalian;
}

// DIK_SEMICOLON is the Ñ key, and DIK_LBRACKET reads as the sign that DIK_GRAVE shows in English.
// Controller and mouse buttons count from 0 like their identifiers: DIK_JOYBUTTON0 gives
// u"JOYSTICK BOTÓN 0", and the same numbers are used in all five languages.
TextTable spanishKeyNameTexts() {
    return kSpanish;
}
