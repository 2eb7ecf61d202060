/*
 * Constant lookup data for the whole app, compiled in, so there is nothing to load, free or
 * initialise before use. A tip is reached in two steps: the language number selects a row through
 * tipTextsForLanguage, then an index from 0 to 15 selects the text, and randomTipText takes both
 * steps for the caller. The language number is the one AppDelegate stores under "language" at
 * launch, so the row order has to stay in step with those numbers. Neither table checks an index,
 * and the same index need not mean the same tip in two languages: the black Vumbo is tip 5 in
 * English but 14 in Korean.
 */
#pragma once
// The palette a child paints with and the tips shown while waiting, shared by every screen.
// Both are constants: every unit that includes this header sees the same values.

#include <string>

#include "engine/base/Types.h"

// The 16 brush colours, in the order of the brush picker's buttons.
inline constexpr engine::Color3B paletteColors[16] = {
    {255, 231, 197}, {255, 214, 71},  {255, 134, 75},  {250, 98, 82},
    {137, 104, 77},  {135, 214, 71},  {41, 171, 44},   {62, 218, 183},
    {98, 224, 255},  {10, 130, 206},  {59, 73, 196},   {173, 105, 220},
    {255, 140, 181}, {255, 255, 255}, {190, 190, 190}, {37, 36, 36}};

// Tips by language: 0 English, 1 Korean, 2 simplified Chinese, 3 traditional Chinese,
// 4 German, 5 Italian, 6 Portuguese; 16 each.
inline constexpr const char* tipTexts[7][16] = {
    {"Send Heart and earn happiness.",
     "Your kid's confidence is\nmore important than heart numbers.",
     "Internet must be connected\nto save and look at your drawings.",
     "Theme will be updated frequently. ", "Go for million users Vumbo Vumbo!",
     "Have you ever seen a black Vumbo?", "Scream out Vumbo and be happy! ",
     "The more you draw,\nthe more friends will come to Vumbo planet!",
     "Draw lots of pictures\nand make a wonderful Vumbo planet!",
     "Imagine and share with Vumbo Box! ", "Draw your own Vumbo in million ways! ",
     "Where is Vumbo from?", "Vumbo Vumbo Vumbo Vumbo... ",
     "Vumbo, born from the paints,\nVumbo is told to be colorful.",
     "Vumbo with many hearts\nearns special powers. ", "Vumbo likes old boxes."},
    {"하트를 보내면 행복이 쌓입니다.", "하트 갯수 보다 중요한 건\n아이들의 자신감!",
     "인터넷이 연결되어 있어야\n저장, 조회가 가능해요.", "테마는 꾸준히 업데이트 됩니다.",
     "전세계 일억 유저를 향하여 붐보 붐보!", "붐보 붐보를 외치면 행복해 져요!",
     "마음에 드는 그림에는\n망설이지 말고 하트를 보내주세요!",
     "그림을 많이 그리면\n붐보별에 친구들이 찾아와요!",
     "그림을 많이 그려\n붐보별을 더 이쁘게 만들어주세요!",
     "나만의 10만가지 붐보를\n만들어 볼 수 있어요.", "붐보는 어느 곳에서 왔을까요?",
     "붐보붐보붐보붐보….", "물감에서 태어난 붐보는\n알록달록 하다는 소문이 있어요.",
     "하트를 많이 받은 붐보는\n특별한 능력이 생긴다고 해요.", "까만 붐보를 본 적 있나요?",
     "붐보는 오래된 박스를 좋아해요."},
    {"送出爱心，收获快乐。", "孩子的自信\n比爱心的数量更重要。",
     "需要连接网络\n才能保存和浏览画作。", "主题会不断更新。", "向一百万用户进发，文宝文宝！",
     "你见过黑色的文宝吗？", "大声喊文宝，快乐就来啦！", "画得越多，\n文宝星球上的朋友就越多！",
     "多画一些画，\n让文宝星球变得更美丽吧！", "在应用商店搜索 Quindlemar，\n发现更多好玩的应用！",
     "用一百万种方法\n画出你自己的文宝！", "文宝是从哪里来的呢？", "文宝文宝文宝文宝……",
     "文宝诞生于颜料之中，\n听说它五彩缤纷。", "收到很多爱心的文宝\n会获得特别的能力。",
     "文宝喜欢旧箱子。"},
    {"送出愛心，收穫快樂。", "孩子的自信\n比愛心的數量更重要。",
     "需要連接網路\n才能儲存和瀏覽畫作。", "主題會不斷更新。", "向一百萬用戶前進，文寶文寶！",
     "你見過黑色的文寶嗎？", "大聲喊文寶，快樂就來囉！", "畫得越多，\n文寶星球上的朋友就越多！",
     "多畫一些畫，\n讓文寶星球變得更美麗吧！",
     "在應用程式商店搜尋 Quindlemar，\n發現更多好玩的應用程式！",
     "用一百萬種方法\n畫出你自己的文寶！", "文寶是從哪裡來的呢？", "文寶文寶文寶文寶……",
     "文寶誕生於顏料之中，\n聽說它五彩繽紛。", "收到很多愛心的文寶\n會獲得特別的能力。",
     "文寶喜歡舊箱子。"},
    {"Verschenke Herzen und sammle Glück.",
     "Das Selbstvertrauen deines Kindes\nzählt mehr als die Zahl der Herzen.",
     "Zum Speichern und Ansehen\nbrauchst du eine Internetverbindung.",
     "Neue Themen kommen regelmäßig dazu.", "Auf zu einer Million Nutzer, Vumbo Vumbo!",
     "Hast du schon einmal einen schwarzen Vumbo gesehen?", "Ruf laut Vumbo und sei fröhlich!",
     "Je mehr du malst,\ndesto mehr Freunde kommen auf den Vumbo-Planeten!",
     "Male viele Bilder\nund mach den Vumbo-Planeten wunderschön!",
     "Suche im App Store nach Quindlemar\nund entdecke weitere Apps!",
     "Male deinen eigenen Vumbo\nauf eine Million Arten!", "Woher kommt Vumbo wohl?",
     "Vumbo Vumbo Vumbo Vumbo...", "Vumbo ist aus Farben geboren,\ndarum soll er so bunt sein.",
     "Ein Vumbo mit vielen Herzen\nbekommt besondere Kräfte.", "Vumbo mag alte Kisten."},
    {"Invia cuori e raccogli felicità.",
     "La fiducia del tuo bambino\nconta più del numero di cuori.",
     "Serve una connessione a Internet\nper salvare e vedere i disegni.",
     "I temi vengono aggiornati spesso.", "Verso un milione di utenti, Vumbo Vumbo!",
     "Hai mai visto un Vumbo nero?", "Grida Vumbo e sii felice!",
     "Più disegni,\npiù amici arrivano sul pianeta Vumbo!",
     "Fai tanti disegni\ne rendi splendido il pianeta Vumbo!",
     "Cerca Quindlemar nell'App Store\ne scopri altre app!",
     "Disegna il tuo Vumbo\nin un milione di modi!", "Da dove viene Vumbo?",
     "Vumbo Vumbo Vumbo Vumbo...",
     "Vumbo è nato dai colori,\nper questo si dice che sia variopinto.",
     "Un Vumbo con tanti cuori\nottiene poteri speciali.", "A Vumbo piacciono le scatole vecchie."},
    {"Envie corações e ganhe felicidade.",
     "A confiança da sua criança\né mais importante que o número de corações.",
     "É preciso estar conectado à Internet\npara salvar e ver os desenhos.",
     "Os temas são atualizados com frequência.", "Rumo a um milhão de usuários, Vumbo Vumbo!",
     "Você já viu um Vumbo preto?", "Grite Vumbo e seja feliz!",
     "Quanto mais você desenha,\nmais amigos chegam ao planeta Vumbo!",
     "Faça muitos desenhos\ne deixe o planeta Vumbo lindo!",
     "Procure Quindlemar na loja de apps\ne descubra outros apps!",
     "Desenhe o seu próprio Vumbo\nde um milhão de jeitos!", "De onde será que o Vumbo veio?",
     "Vumbo Vumbo Vumbo Vumbo...", "O Vumbo nasceu das tintas,\npor isso dizem que ele é colorido.",
     "Um Vumbo com muitos corações\nganha poderes especiais.", "O Vumbo gosta de caixas velhas."}};

// The tip array of an app language: 1 to 6 have their own, every other number English.
inline const char* const* tipTextsForLanguage(int language) {
  // The range test runs before the number is used as an index, so a stored value outside the table
  // can't read past it: 4 gives row 4, German, while 0, 7 and -1 all give row 0. A new language
  // needs its row appended and the upper bound 6 raised, or it keeps showing English. The result
  // points into the static table and is never freed; its type no longer carries the length, so
  // callers must keep to 0 to 15 themselves. A row given fewer than 16 texts would still compile
  // and end in null pointers, which a caller building a string from them can't handle.
  return tipTexts[(language >= 1 && language <= 6) ? language : 0];
}

// The tip every reader shows: element rand() % 16 of the array of the stored "language".
std::string randomTipText();
