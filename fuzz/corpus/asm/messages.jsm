; escapes, bytes that are not UTF-8, misspellings and far jumps
loop: nop
 goto lopo
 [31mred
 bipush cafÃ© ÿþ
 ilaod 4
 .bytes 1
