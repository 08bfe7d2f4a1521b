# The headers' comments are the reference's text: from the first line of code
# on (a file's opening comment says what the file holds, not what follows it),
# a comment line of its own becomes a documentation line, and a comment behind
# a declaration documents that declaration.
/^[^/]/,$ {
  s|^\([[:space:]]*\)//\([^/]\)|\1///\2|
  s|^\([[:space:]]*\)//$|\1///|
  s|\([;,]\)\([[:space:]]*\)//[[:space:]]\(.*\)$|\1\2///< \3|
}
