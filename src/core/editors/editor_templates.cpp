/*
 * Holds the starting text of each tab of a new template project as raw string literals, and
 * EditorTemplate returns one of them by page number, converted from UTF-8. The four texts belong
 * together. The page links the style sheet and the script by relative paths. On load it calls the
 * script's two functions with the ids of its two spans. Its button links to the documentation
 * text. Any number other than the four pages gives an empty string.
 */
#include "editor_templates.h"

#include "editor_text.h"

namespace vantry::core {

namespace {

// A clock for the page: the date once, the time every second.
const char kScriptTemplate[] = R"tpl(/* Vantry JavaScript test template */

var MonthNames = ["January", "February", "March", "April", "May", "June",
    "Jully", "August", "September", "October", "November", "December"];
var DayNames = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
    "Friday", "Saturday"];

function Get_Date(id) {
    var now = new Date();
    var text = "Date: " + now.getDate() + " " + MonthNames[now.getMonth()] + " " +
        now.getFullYear() + " ( " + DayNames[now.getDay()] + " )";
    document.getElementById(id).innerHTML = text;
    return true;
}

function TwoDigits(value) {
    return (value < 10 ? "0" : "") + value;
}

function Get_Time(id) {
    var now = new Date();
    var text = "Time: " + TwoDigits(now.getHours()) + ":" + TwoDigits(now.getMinutes()) + ":" +
        TwoDigits(now.getSeconds());
    document.getElementById(id).innerHTML = text;
    setTimeout(function () { Get_Time(id); }, 1000);
    return true;
}
)tpl";

// The button's picture is drawn in the sheet itself, so the page needs no file
// beside it and no network.
const char kStyleTemplate[] = R"tpl(/* Vantry CSS test template */

@font-face {
    font-family: "Vantry Sans";
    src: local("Arial"), local("Helvetica"), local("sans-serif");
}

/* ---------- DOCUMENT ---------- */

body {
    background-color: #ffffff;
    color: #666666;
    font-family: Arial, Helvetica, sans-serif;
    margin: 10px;
}

h1 {
    font-family: "Arial Black", Arial, sans-serif;
    font-size: 24px;
}

h2 {
    font-size: 18px;
    color: #999999;
}

p {
    font-size: 12px;
}

img {
    border: none;
}

/* ---------- HEADER ---------- */

#header {
    padding: 10px 0;
    border-bottom: 1px solid #dddddd;
}

/* ---------- FOOTER ---------- */

#footer {
    padding: 10px 0;
    border-top: 1px solid #dddddd;
    font-size: 10px;
}

/* ---------- BUTTON ---------- */

.btn {
    display: block;
    width: 230px;
    height: 60px;
    margin: 20px auto;
    line-height: 60px;
    text-align: center;
    text-decoration: none;
    text-transform: uppercase;
    font-size: 24px;
    color: #ffffff;
    background: url("data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='230' height='120'><rect width='230' height='60' fill='%232f4f4f'/><rect y='60' width='230' height='60' fill='%23e07a10'/></svg>") no-repeat 0 0;
}

.btn:hover {
    background-position: 0 -60px;
}
)tpl";

// The relative links fit the project's code folders, where html sits beside js, css and text, so
// ../css/style.css and ../js/script.js from code/html reach the files the other tabs save. The
// onload call passes the ids CurrentDate and CurrentTime, which are the two spans below. Get_Time
// then refreshes its span every second. The picture is an inline data URI, so the page needs no
// image file.
const char kPageTemplate[] = R"tpl(<!DOCTYPE html>
<html>
<head>
    <meta charset="UTF-8">
    <meta http-equiv="X-UA-Compatible" content="IE=edge">
    <base href=".">
    <link rel="stylesheet" type="text/css" href="../css/style.css">
    <script type="text/javascript" src="../js/script.js"></script>
    <title>Vantry Test Project</title>
</head>
<body onload="Get_Date('CurrentDate'); Get_Time('CurrentTime');">
    <div id="header">
        <h1>VANTRY</h1>
        <h2>Web Document Protection</h2>
    </div>
    <p>
        <span id="CurrentDate"></span><br>
        <span id="CurrentTime"></span>
    </p>
    <div style="text-align: center;">
        <img src="data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='120' height='120'><rect x='10' y='50' width='100' height='64' rx='8' fill='%232f4f4f'/><path d='M30 50 V34 a30 30 0 0 1 60 0 V50' fill='none' stroke='%23e07a10' stroke-width='10'/><circle cx='60' cy='80' r='9' fill='%23e07a10'/></svg>" alt="Vantry" width="120" height="120">
        <a class="btn" href="../text/text.txt">Read more</a>
    </div>
    <div id="footer">Vantry - protected by the web project editor.</div>
</body>
</html>
)tpl";

// The tree under STRUCTURE shows the same folder and file names that the editor's project layout
// gives the code files, so the documentation matches what a new project holds on disk.
const char kTextTemplate[] = R"tpl(Vantry

DEMO PROJECT
Web Project Protection Example

DESCRIPTION

A small web project of four files: a clock written in JavaScript, a style
sheet, an HTML page that shows them, and this documentation. Each file can be
encrypted into the project's archive and decrypted back.

FUNCTIONALITY

script.js - realization of a clock;
style.css - fonts, button, and more;
index.html - the web-side that is visualized;
text.txt - project documentation.

STRUCTURE

FSO
+-- code
    +-- js
    |   +-- script.js
    +-- css
    |   +-- style.css
    +-- html
    |   +-- index.html
    +-- text
        +-- text.txt
)tpl";

} // namespace

// Each call converts the literal afresh, so every caller gets its own QString and changing one
// result leaves later calls unchanged.
QString EditorTemplate(int page)
{
    // The case labels are the EditorPage numbers 1 to 4, so a template project fills its tabs by
    // looping page from 1 to kEditorPageCount.
    switch (page) {
    case kJavaScriptPage:
        return QString::fromUtf8(kScriptTemplate);
    case kCssPage:
        return QString::fromUtf8(kStyleTemplate);
    case kHtmlPage:
        return QString::fromUtf8(kPageTemplate);
    case kPlainTextPage:
        return QString::fromUtf8(kTextTemplate);
    // Zero, negative numbers and numbers above 4 all land here, and the result is an empty string
    // rather than an error.
    default:
        return {};
    }
}

} // namespace vantry::core
