// Integer operators, precedence, wrapping and conversions.
const
  Base = 10;
  Twice = Base * 2;
var
  I, J: Integer;
  B: Byte;
  W: Word;
  C: Cardinal;
  T, F: Boolean;
begin
  WriteLn(IntToStr(2 + 3 * 4));              // expect: 14
  WriteLn(IntToStr((2 + 3) * 4));            // expect: 20
  WriteLn(IntToStr(-7 div 2));               // expect: -3
  WriteLn(IntToStr(-7 mod 2));               // expect: -1
  WriteLn(IntToStr(7 mod -3));               // expect: 1
  WriteLn(IntToStr(1 shl 10));               // expect: 1024
  WriteLn(IntToStr(1024 shr 3));             // expect: 128
  WriteLn(IntToStr(12 and 10));              // expect: 8
  WriteLn(IntToStr(12 or 3));                // expect: 15
  WriteLn(IntToStr(12 xor 10));              // expect: 6
  WriteLn(IntToStr(not 0));                  // expect: -1
  WriteLn(IntToStr(-(-5)));                  // expect: 5
  WriteLn(IntToStr(Twice));                  // expect: 20
  I := MaxInt;
  I := I + 1;
  WriteLn(IntToStr(I));                      // expect: -2147483648
  I := 65536;
  I := I * I;
  WriteLn(IntToStr(I));                      // expect: 0
  I := -1;
  WriteLn(IntToStr(I shr 28));               // expect: 15
  B := 250;
  B := B + 10;
  WriteLn(IntToStr(B));                      // expect: 4
  W := 0;
  Dec(W);
  WriteLn(IntToStr(W));                      // expect: 65535
  C := 4000000000;
  WriteLn(IntToStr(C));                      // expect: 4000000000
  C := C div 3;
  WriteLn(IntToStr(C));                      // expect: 1333333333
  J := 17;
  Inc(J, 5);
  Dec(J);
  WriteLn(IntToStr(J));                      // expect: 21
  WriteLn(IntToStr(Ord('A')));               // expect: 65
  WriteLn(Chr(72) + Chr(105));               // expect: Hi
  WriteLn(IntToStr(Ord(True) + Ord(False))); // expect: 1
  T := 3 > 2;
  F := not T;
  if T and not F then WriteLn('and');        // expect: and
  if F or T then WriteLn('or');              // expect: or
  if T xor F then WriteLn('xor');            // expect: xor
  if (1 < 2) = True then WriteLn('bool eq'); // expect: bool eq
  if False < True then WriteLn('ordered');   // expect: ordered
  I := 0;
  // Short-circuit evaluation: the division is never reached.
  if (I <> 0) and (10 div I > 1) then WriteLn('no') else WriteLn('short'); // expect: short
  WriteLn(IntToStr(Byte(300)));              // expect: 44
  WriteLn(IntToStr(Integer('Z')));           // expect: 90
end.
